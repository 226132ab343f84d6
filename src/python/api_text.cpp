/*
 * Text methods on a scene. add_text takes exclusive access, shapes the string with fallback faces
 * and pushes the resulting TextNode. The measuring, metrics and coverage methods take shared
 * access and only read font data chosen by text::font_for_kind from the font name. None of these
 * methods releases the interpreter lock.
 */
#include "python/api_text.h"

#include "python/scene_object.h"
#include "text/text.h"

namespace cv::py {

namespace {

// The metrics methods share their parameters (size, font="body") and shared access.
template <typename Build>
PyObject* with_vmetrics(const Signature& sig, PyObject* self, PyObject* const* args,
                        Py_ssize_t nargs, PyObject* kwnames, Build build) {
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  float size = 0;
  std::string font;
  if (!a.convert(0, size) || !a.convert(1, font)) return nullptr;
  // Both metrics entries share this conversion of size and font; build decides which VMetrics
  // fields become the returned tuple.
  return guarded([&] { return build(text::font_vmetrics(text::font_for_kind(font), size)); });
}

}  // namespace

CV_ENTRY(py_scene_add_text) {
  static const Signature sig(ADD_TEXT);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  TextNode node;
  std::string text, font;
  float size = 0;
  // node.color starts as opaque black, the same value as the signature's default colour.
  node.color = Color{0, 0, 0, 255};
  if (!a.convert(0, node.x) || !a.convert(1, node.y) || !a.convert(2, text) ||
      !a.convert(3, size) || !a.convert(4, node.color) || !a.convert(5, font)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    // Shaping runs only after every argument has converted, and the node is pushed only once its
    // runs are set.
    node.runs =
        text::shape_with_fallback(text::font_for_kind(font), text::fallback_faces(), text, size);
    access.builder().push_node(std::move(node));
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_scene_measure_text) {
  static const Signature sig(MEASURE_TEXT);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  std::string text, font;
  float size = 0;
  if (!a.convert(0, text) || !a.convert(1, size) || !a.convert(2, font)) return nullptr;
  return guarded([&] {
    float width = 0;
    // Width is the sum of the advances of glyphs shaped with the selected face alone; unlike
    // add_text, no fallback faces take part.
    for (const PositionedGlyph& g :
         text::shape_text(text::font_for_kind(font), text, size).glyphs) {
      width += g.advance;
    }
    return to_py(width);
  });
}

CV_ENTRY(py_scene_font_vmetrics) {
  static const Signature sig(FONT_VMETRICS);
  return with_vmetrics(sig, self, args, nargs, kwnames, [](const text::VMetrics& m) {
    return to_py_tuple(m.ascent, m.descent, m.line_gap);
  });
}

CV_ENTRY(py_scene_text_decorations) {
  static const Signature sig(TEXT_DECORATIONS);
  return with_vmetrics(sig, self, args, nargs, kwnames, [](const text::VMetrics& m) {
    return to_py_tuple(m.underline_offset, m.underline_thickness, m.strikeout_offset,
                       m.strikeout_thickness);
  });
}

CV_ENTRY(py_scene_missing_glyphs) {
  static const Signature sig(MISSING_GLYPHS);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  std::string text, font;
  if (!a.convert(0, text) || !a.convert(1, font)) return nullptr;
  return guarded([&]() -> PyObject* {
    const std::vector<FontData>& fallbacks = text::fallback_faces();
    std::vector<char32_t> uncovered;
    // A character the selected face lacks counts as covered when some fallback face reports
    // nothing missing for that single character; e.g. one absent from the body face but present in
    // the second fallback is left out of the result.
    for (char32_t c : text::missing_glyphs(text::font_for_kind(font), text)) {
      bool covered = false;
      for (const FontData& face : fallbacks) {
        // Whitespace never reaches here, so a lone character is missing or mapped.
        covered = covered || text::missing_glyphs(face, text::encode_utf8(c)).empty();
      }
      // Order and repetition follow what text::missing_glyphs returns for the selected face; this
      // loop only drops covered characters.
      if (!covered) uncovered.push_back(c);
    }
    // Each code point becomes a one-character str through PyUnicode_FromOrdinal.
    return to_py_list(uncovered, [](char32_t c) { return PyUnicode_FromOrdinal(int(c)); });
  });
}

}  // namespace cv::py
