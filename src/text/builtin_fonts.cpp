/*
 * Hands out the font files linked into the binary, each found between a begin and an end symbol,
 * and makes faces from them. `builtin_font_bytes` returns a view of read-only data. The math faces
 * copy their file once into a shared buffer with face index 0, held in a function-local static,
 * and each later call returns another reference to that buffer.
 */
#include "text/builtin_fonts.h"

// C linkage keeps the symbol names unmangled so they match the begin and end labels placed around
// each file's bytes; the span between them is the file.
#define CV_DECLARE_FONT(name)                        \
  extern "C" const uint8_t cv_font_##name##_begin[]; \
  extern "C" const uint8_t cv_font_##name##_end[];
CV_DECLARE_FONT(liberation_sans_regular)
CV_DECLARE_FONT(liberation_sans_bold)
CV_DECLARE_FONT(liberation_sans_italic)
CV_DECLARE_FONT(liberation_sans_bold_italic)
CV_DECLARE_FONT(fira_math)
CV_DECLARE_FONT(stix_two_math)
CV_DECLARE_FONT(dejavu_sans_subset)
#undef CV_DECLARE_FONT

namespace cv::text {

namespace {

#define CV_FONT_SPAN(name) std::span<const uint8_t>(cv_font_##name##_begin, cv_font_##name##_end)

// The read-only bytes are copied into an owned buffer, and face index 0 is used.
FontData shared_copy(BuiltinFont font) {
  auto bytes = builtin_font_bytes(font);
  return FontData{share_bytes(Bytes(bytes.begin(), bytes.end())), 0};
}

}  // namespace

std::span<const uint8_t> builtin_font_bytes(BuiltinFont font) {
  switch (font) {
    case BuiltinFont::LiberationSansRegular:
      return CV_FONT_SPAN(liberation_sans_regular);
    case BuiltinFont::LiberationSansBold:
      return CV_FONT_SPAN(liberation_sans_bold);
    case BuiltinFont::LiberationSansItalic:
      return CV_FONT_SPAN(liberation_sans_italic);
    case BuiltinFont::LiberationSansBoldItalic:
      return CV_FONT_SPAN(liberation_sans_bold_italic);
    case BuiltinFont::FiraMath:
      return CV_FONT_SPAN(fira_math);
    case BuiltinFont::StixTwoMath:
      return CV_FONT_SPAN(stix_two_math);
    case BuiltinFont::DejaVuSansSubset:
      return CV_FONT_SPAN(dejavu_sans_subset);
  }
  // A value outside the listed enumerators yields an empty span.
  return {};
}

// `bold` picks between the two bold files and the two others, and `italic` chooses within that
// pair.
BuiltinFont liberation_sans(bool bold, bool italic) {
  if (bold) return italic ? BuiltinFont::LiberationSansBoldItalic : BuiltinFont::LiberationSansBold;
  return italic ? BuiltinFont::LiberationSansItalic : BuiltinFont::LiberationSansRegular;
}

// Function-local statics: concurrent first callers wait for the one copy, then share it.
FontData fira_math_font() {
  static const FontData FONT = shared_copy(BuiltinFont::FiraMath);
  return FONT;
}

FontData stix_math_font() {
  static const FontData FONT = shared_copy(BuiltinFont::StixTwoMath);
  return FONT;
}

FontData math_symbol_font() {
  static const FontData FONT = shared_copy(BuiltinFont::DejaVuSansSubset);
  return FONT;
}

}  // namespace cv::text
