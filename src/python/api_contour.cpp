/*
 * Exposes contour lines and filled contour images to Python. Each entry binds its arguments
 * through the matching EntryPoint signature and checks the grid dimensions with data::check_grid.
 * It then runs the numeric work inside released, touching only native views and integers there,
 * and builds Python objects only from the result afterwards.
 */
#include "python/api_contour.h"

#include "data/data.h"

namespace cv::py {

namespace {

// Builds (level, closed, [(x, y), ...]). The point list is built first, so a failure there returns
// null before the outer tuple is made.
PyObject* polyline_to_py(const data::Polyline& line) {
  PyObject* points = to_py_list(line.points, [](const Point& p) { return to_py_tuple(p.x, p.y); });
  if (!points) return nullptr;
  return to_py_tuple(line.level, line.closed, points);
}

}  // namespace

CV_ENTRY(py_contour_lines) {
  static const Signature sig(CONTOUR_LINES);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View values, levels;
    uint64_t w = 0, h = 0;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values) || !a.convert(1, w) ||
        !a.convert(2, h) || !a.convert(3, levels)) {
      return nullptr;
    }
    // Rejects a values array shorter than w * h, or a w * h that overflows, before any native code
    // reads the buffer.
    if (Status grid = data::check_grid(values.size(), w, h, "contour_lines"); !grid) {
      return raise(grid.failure());
    }
    // The lambda reads only the float views and the integers, never a Python object.
    auto lines = released(
        [&] { return data::contour_lines(values.data(), w, h, levels.data(), levels.size()); });
    if (!lines) return nullptr;
    return to_py_list(*lines, polyline_to_py);
  });
}

CV_ENTRY(py_contourf_image) {
  static const Signature sig(CONTOURF_IMAGE);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View values, edges;
    uint64_t w = 0, h = 0, upsample = 0;
    ByteList lut;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values) || !a.convert(1, w) ||
        !a.convert(2, h) || !a.convert(3, edges) || !a.convert(4, lut) || !a.convert(5, upsample)) {
      return nullptr;
    }
    if (Status grid = data::check_grid(values.size(), w, h, "contourf_image"); !grid) {
      return raise(grid.failure());
    }
    // An empty size skips the allocation check. For w = 3, h = 2, upsample = 4 the text reads "9 x
    // 5 px", from upsample * (w - 1) + 1 by upsample * (h - 1) + 1.
    if (auto size = data::contourf_size(w, h, edges.size(), upsample)) {
      const std::string text =
          data::to_decimal(size->width) + " x " + data::to_decimal(size->height) + " px";
      if (!check_alloc("contourf_image", text, size->bytes())) return nullptr;
    }
    auto image = released([&] {
      return data::contourf_image(values.data(), w, h, edges.data(), edges.size(), lut.bytes,
                                  upsample);
    });
    if (!image) return nullptr;
    Ref pixels(bytes_to_py(image->rgba));
    if (!pixels) return nullptr;
    // pixels is released into the tuple rather than dropped here, the same way polyline_to_py
    // hands over its points list.
    return to_py_tuple(pixels.release(), image->width, image->height);
  });
}

}  // namespace cv::py
