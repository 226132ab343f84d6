/*
 * Scene methods for text containing $...$ math. add_math lays the string out with math::string_box
 * and pushes the resulting nodes into the scene. measure_math and math_unknown_commands share
 * with_math_query to answer questions about a layout without changing the scene. Drawing takes
 * exclusive scene access and the queries take shared access. In each case access is taken after
 * binding and before argument conversion, and the font name is resolved through
 * text::math_fonts_for.
 */
#include "python/api_math.h"

#include "math/math.h"
#include "python/scene_object.h"
#include "text/text.h"

namespace cv::py {

namespace {

// measure_math and math_unknown_commands: (text, size, font="body") under shared access.
template <typename Build>
PyObject* with_math_query(const Signature& sig, PyObject* self, PyObject* const* args,
                          Py_ssize_t nargs, PyObject* kwnames, Build build) {
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  // Shared access is enough because the build callbacks only lay out text and read the result.
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  std::string text, font;
  float size = 0;
  if (!a.convert(0, text) || !a.convert(1, size) || !a.convert(2, font)) return nullptr;
  return guarded([&] { return build(text::math_fonts_for(font), text, size); });
}

}  // namespace

CV_ENTRY(py_scene_add_math) {
  static const Signature sig(ADD_MATH);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  // Exclusive because nodes are appended to the builder.
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  float x = 0, y = 0, size = 0;
  std::string text, font;
  Color color;
  if (!a.convert(0, x) || !a.convert(1, y) || !a.convert(2, text) || !a.convert(3, size) ||
      !a.convert(4, color) || !a.convert(5, font)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    math::Box layout = math::string_box(text::math_fonts_for(font), text, size);
    // Nodes are pushed in the order box_nodes yields them, placed at the baseline origin (x, y).
    for (Node& node : math::box_nodes(layout, x, y, color)) {
      access.builder().push_node(std::move(node));
    }
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_scene_measure_math) {
  static const Signature sig(MEASURE_MATH);
  return with_math_query(sig, self, args, nargs, kwnames,
                         [](const text::MathFonts& fonts, const std::string& text, float size) {
                           math::Box layout = math::string_box(fonts, text, size);
                           return to_py_tuple(layout.width, layout.ascent, layout.depth);
                         });
}

CV_ENTRY(py_scene_math_unknown_commands) {
  static const Signature sig(MATH_UNKNOWN_COMMANDS);
  return with_math_query(sig, self, args, nargs, kwnames,
                         [](const text::MathFonts& fonts, const std::string& text, float size) {
                           return to_py(math::unknown_commands(fonts, text, size));
                         });
}

}  // namespace cv::py
