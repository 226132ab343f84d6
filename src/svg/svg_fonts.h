// The faces a document's text uses, embedded as web fonts (whole, or cut down to the characters
// the document uses).
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/scene.h"

namespace cv::svg {

// A copy of the face cut down to `chars`, keeping the character map and the layout tables a
// browser shapes with (their closure over the kept characters: ligatures, contextual forms,
// marks). Glyph ids are renumbered. Nothing when the face cannot be opened or cut.
std::optional<std::vector<uint8_t>> subset_for_web(const FontData& font,
                                                   const std::set<char32_t>& chars);

}  // namespace cv::svg
