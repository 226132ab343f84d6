/*
 * Fast-path builders that take data-space arrays plus a device transform and axis scale names,
 * then push line, band or marker nodes built by the core xform functions. MapArgs gathers the four
 * transform numbers and two scale names, which sit at fixed offsets in each signature, and turns
 * them into a DeviceMap inside guarded. Every entry takes exclusive access and converts all
 * arguments before building. Paired arrays are cut to their shortest length.
 */
#include "python/api_xform.h"

#include <algorithm>

#include "core/xform.h"
#include "python/scene_object.h"

namespace cv::py {

namespace {

// The device transform and scales, found at the same places in every fast path's signature.
struct MapArgs {
  // ax, bx, ay and by are read from four consecutive bound arguments and go straight to
  // make_device_map with the scale names.
  double ax = 0, bx = 0, ay = 0, by = 0;
  std::string x_scale, y_scale;

  // `first` is the index of ax.
  bool convert(const BoundArgs& a, size_t first) {
    // The && chain stops at the first failed conversion, and the caller then returns null.
    return a.convert(first, ax) && a.convert(first + 1, bx) && a.convert(first + 2, ay) &&
           a.convert(first + 3, by);
  }
  // `scales` is the index of x_scale.
  bool convert_scales(const BoundArgs& a, size_t scales) {
    return a.convert(scales, x_scale) && a.convert(scales + 1, y_scale);
  }
  // Each entry calls this once, inside guarded, when it builds its node.
  DeviceMap device_map() const { return make_device_map(x_scale, y_scale, ax, bx, ay, by); }
};

}  // namespace

CV_ENTRY(py_scene_add_line_xform) {
  static const Signature sig(ADD_LINE_XFORM);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  F64Data xs, ys;
  MapArgs m;
  LineStrokeStyle style;
  std::string cap, join;
  LineXform line{};
  // Layout: xs 0, ys 1, ax..by 2..5, color 6, width 7, dash 8, cap 9, join 10, simplify 11,
  // threshold 12, scale names 13 and 14.
  if (!a.convert(0, xs) || !a.convert(1, ys) || !m.convert(a, 2) || !a.convert(6, style.color) ||
      !a.convert(7, style.width) || !a.convert(8, style.dash) || !a.convert(9, cap) ||
      !a.convert(10, join) || !a.convert(11, line.simplify) || !a.convert(12, line.threshold) ||
      !m.convert_scales(a, 13)) {
    return nullptr;
  }
  style.cap = cap, style.join = join;
  // line points into the storage of xs and ys without copying; e.g. 100 xs and 98 ys give a count
  // of 98.
  line.xs = xs.data(), line.ys = ys.data(), line.count = std::min(xs.size(), ys.size());
  return guarded([&]() -> PyObject* {
    access.builder().push_node(Node(line_xform_node(m.device_map(), line, style)));
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_scene_add_band_xform) {
  static const Signature sig(ADD_BAND_XFORM);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  F64Data seq, lo, hi;
  MapArgs m;
  Color fill;
  bool swap_axes;
  if (!a.convert(0, seq) || !a.convert(1, lo) || !a.convert(2, hi) || !m.convert(a, 3) ||
      !a.convert(7, fill) || !a.convert(8, swap_axes) || !m.convert_scales(a, 9)) {
    return nullptr;
  }
  // The band length is the shortest of seq, lo and hi; the three pointers borrow the converted
  // arrays.
  BandXform band{seq.data(), lo.data(), hi.data(), std::min({seq.size(), lo.size(), hi.size()}),
                 swap_axes};
  return guarded([&]() -> PyObject* {
    // band_xform_node can return no node; then nothing is pushed and the call still returns None.
    if (auto node = band_xform_node(m.device_map(), band, fill)) {
      access.builder().push_node(Node(std::move(*node)));
    }
    Py_RETURN_NONE;
  });
}

namespace {

// add_markers_xform and its coloured twin differ only in argument 8 (one colour or a list).
template <typename Paint, typename Build>
PyObject* add_markers(const Signature& sig, PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames, Build build) {
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Exclusive);
  if (!access) return nullptr;
  F64Data xs, ys;
  MapArgs m;
  std::string marker;
  MarkerStyle style;
  // Paint is Color or ColorList, value-initialised and filled from argument 8.
  Paint paint{};
  if (!a.convert(0, xs) || !a.convert(1, ys) || !m.convert(a, 2) || !a.convert(6, marker) ||
      !a.convert(7, style.diameter) || !a.convert(8, paint) || !a.convert(9, style.edge_color) ||
      !a.convert(10, style.edge_width) || !m.convert_scales(a, 11)) {
    return nullptr;
  }
  // The marker name reaches the style only after every conversion has succeeded.
  style.marker = marker;
  return guarded([&]() -> PyObject* {
    access.builder().push_node(Node(build(m.device_map(), xs, ys, style, paint)));
    Py_RETURN_NONE;
  });
}

}  // namespace

CV_ENTRY(py_scene_add_markers_xform) {
  static const Signature sig(ADD_MARKERS_XFORM);
  return add_markers<Color>(sig, self, args, nargs, kwnames,
                            [](const DeviceMap& map, const F64Data& xs, const F64Data& ys,
                               const MarkerStyle& style, const Color& fill) {
                              // The single-colour variant counts markers by the shorter of xs and
                              // ys.
                              return markers_xform_node(map, xs.data(), ys.data(),
                                                        std::min(xs.size(), ys.size()), style,
                                                        fill);
                            });
}

CV_ENTRY(py_scene_add_markers_xform_colored) {
  static const Signature sig(ADD_MARKERS_XFORM_COLORED);
  return add_markers<ColorList>(sig, self, args, nargs, kwnames,
                                [](const DeviceMap& map, const F64Data& xs, const F64Data& ys,
                                   const MarkerStyle& style, const ColorList& paint) {
                                  const std::vector<Color>& colors = paint.colors;
                                  // The coloured variant also stops at the colour count: 50 points
                                  // with 40 colours pass 40 to markers_xform_colored_node.
                                  size_t n = std::min({xs.size(), ys.size(), colors.size()});
                                  return markers_xform_colored_node(map, xs.data(), ys.data(),
                                                                    colors.data(), n, style);
                                });
}

}  // namespace cv::py
