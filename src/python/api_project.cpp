/*
 * Wraps two camera helpers from data and does not touch a scene. cube_screen_bbox converts two
 * angles and returns its four bounds as a tuple. project3d converts three coordinate arrays and
 * thirteen frame scalars, then returns data::project3d's x, y and depth.
 */
#include "python/api_project.h"

#include <algorithm>

#include "data/data.h"

namespace cv::py {

CV_ENTRY(py_cube_screen_bbox) {
  static const Signature sig(CUBE_SCREEN_BBOX);
  BoundArgs a;
  double elev = 0, azim = 0;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, elev) || !a.convert(1, azim)) {
    return nullptr;
  }
  const auto box = data::cube_screen_bbox(elev, azim);
  return to_py_tuple(box[0], box[1], box[2], box[3]);
}

CV_ENTRY(py_project3d) {
  static const Signature sig(PROJECT3D);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64Data xs, ys, zs;
    data::ProjectionFrame f{};
    // The pointer table lists the ProjectionFrame fields in signature order, so field i is bound
    // argument 3 + i: elev is 3, azim 4, and scale 15.
    double* scalars[] = {&f.elev,  &f.azim, &f.xmin, &f.xspan, &f.ymin, &f.yspan, &f.zmin,
                         &f.zspan, &f.ccx,  &f.ccy,  &f.scx,   &f.scy,  &f.scale};
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, xs) || !a.convert(1, ys) ||
        !a.convert(2, zs)) {
      return nullptr;
    }
    for (size_t i = 0; i < std::size(scalars); ++i) {
      if (!a.convert(3 + i, *scalars[i])) return nullptr;
    }
    // The shortest array sets the vertex count; e.g. lengths 5, 4 and 6 project 4 vertices and
    // ignore the rest.
    const size_t n = std::min({xs.size(), ys.size(), zs.size()});
    const data::Projected p = data::project3d(xs.data(), ys.data(), zs.data(), n, f);
    return to_py_tuple(p.x, p.y, p.depth);
  });
}

}  // namespace cv::py
