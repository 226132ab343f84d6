/*
 * Scene-building methods. Each binds its arguments and takes exclusive access to the scene before
 * converting them into core types. It then hands a group or node to the builder inside guarded.
 * begin_group raises when the builder reports a failure. end_group runs outside guarded. The add
 * methods push their node once every conversion has succeeded.
 */
#include "python/api_scene_build.h"

#include "core/scene_build.h"
#include "python/scene_object.h"

namespace cv::py {

CV_ENTRY(py_scene_begin_group) {
  static const Signature sig(BEGIN_GROUP);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  // Affine fields a..f are arguments 0..5; clip, opacity and clip_circle follow at 6, 7 and 8.
  Affine m;
  std::optional<std::array<double, 4>> clip;
  float opacity;
  std::optional<std::array<double, 3>> clip_circle;
  if (!a.convert(0, m.a) || !a.convert(1, m.b) || !a.convert(2, m.c) || !a.convert(3, m.d) ||
      !a.convert(4, m.e) || !a.convert(5, m.f) || !a.convert(6, clip) || !a.convert(7, opacity) ||
      !a.convert(8, clip_circle)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    // Both optional clips and the opacity are passed through to make_group unchanged.
    auto opened = access.builder().begin_group(make_group(m, clip, opacity, clip_circle));
    // A refusal from begin_group is turned into a Python exception by raise, and no group is
    // opened here.
    if (!opened) return raise(opened.failure());
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_scene_end_group) {
  static const Signature sig(END_GROUP);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  // end_group is called outside guarded and the method returns None whether or not a group was
  // open.
  access.builder().end_group();
  Py_RETURN_NONE;
}

CV_ENTRY(py_scene_add_path) {
  static const Signature sig(ADD_PATH);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  std::vector<Point> points;
  PathStyle style;
  // cap, join and fill_rule are converted into plain strings first.
  std::string cap, join, fill_rule;
  if (!a.convert(0, points) || !a.convert(1, style.stroke_color) ||
      !a.convert(2, style.stroke_width) || !a.convert(3, style.fill_color) ||
      !a.convert(4, style.close) || !a.convert(5, style.dash) || !a.convert(6, cap) ||
      !a.convert(7, join) || !a.convert(8, fill_rule)) {
    return nullptr;
  }
  // They reach the style only after all nine conversions have succeeded.
  style.cap = cap, style.join = join, style.fill_rule = fill_rule;
  return guarded([&]() -> PyObject* {
    access.builder().push_node(Node(make_path_node(points, style)));
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_scene_add_image) {
  static const Signature sig(ADD_IMAGE);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  ByteList rgba;
  uint32_t width = 0, height = 0;
  DestRect rect{};
  bool flip_x, flip_y;
  if (!a.convert(0, rgba) || !a.convert(1, width) || !a.convert(2, height) ||
      !a.convert(3, rect.x) || !a.convert(4, rect.y) || !a.convert(5, rect.w) ||
      !a.convert(6, rect.h) || !a.convert(7, flip_x) || !a.convert(8, flip_y)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    access.builder().push_node(
        Node(make_image_node(std::move(rgba.bytes), width, height, rect, flip_x, flip_y)));
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_scene_add_colormapped_image) {
  static const Signature sig(ADD_COLORMAPPED_IMAGE);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  F64Data values;
  ByteList lut;
  ColormappedImage source{};
  DestRect rect{};
  std::string norm;
  source.flip_x = false;
  if (!a.convert(0, values) || !a.convert(1, source.width) || !a.convert(2, source.height) ||
      !a.convert(3, source.vmin) || !a.convert(4, source.vmax) || !a.convert(5, lut) ||
      !a.convert(6, source.origin_upper) || !a.convert(7, rect.x) || !a.convert(8, rect.y) ||
      !a.convert(9, rect.w) || !a.convert(10, rect.h) || !a.convert(11, norm) ||
      !a.convert(12, source.flip_x)) {
    return nullptr;
  }
  // source borrows the storage of values without copying it; values lives until this function
  // returns, which is after the guarded call that builds the node.
  source.values = values.data();
  source.count = values.size();
  source.norm = norm;
  return guarded([&]() -> PyObject* {
    access.builder().push_node(
        Node(make_colormapped_image_node(source, std::move(lut.bytes), rect)));
    Py_RETURN_NONE;
  });
}

}  // namespace cv::py
