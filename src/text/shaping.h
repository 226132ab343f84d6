// Text to positioned glyphs: one face, or a chain of faces so that each character is drawn by the
// first face that has it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/scene.h"

namespace cv::text {

// One run of `text` in `font` at `size` points; glyph positions start at 0, y down. Throws
// InternalFailure "invalid font data" when the buffer does not hold a face.
GlyphRun shape_text(const FontData& font, std::string_view text, float size);

// Runs over `text` in the primary face and the fallbacks (see shaping.cpp for the rules), their
// glyphs positioned relative to the start of the whole string.
std::vector<GlyphRun> shape_with_fallback(const FontData& primary,
                                          const std::vector<FontData>& fallbacks,
                                          std::string_view text, float size);

// The characters of `text` (whitespace and controls excepted) that the face's Unicode character
// maps lack, each once, in order of first appearance. A buffer that holds no face lacks them all.
std::vector<char32_t> missing_glyphs(const FontData& font, std::string_view text);

// Whitespace (Unicode White_Space) or a control character (C0, DEL, C1): never changes the face of
// a run and is never reported missing.
bool is_space_or_control(char32_t c);

// The character starting at byte `at` of `text` and its length in bytes (invalid UTF-8 gives
// U+FFFD for one byte).
std::pair<char32_t, size_t> decode_utf8(std::string_view text, size_t at);
std::string encode_utf8(char32_t c);

}  // namespace cv::text
