// The 3D camera: projecting vertices and the screen extent of the unit cube.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_cube_screen_bbox);
CV_ENTRY(py_project3d);

inline constexpr const char* CUBE_SCREEN_BBOX_DOC =
    "cube_screen_bbox(elev, azim)\n--\n\nScreen-space bounds (min_x, max_x, min_y, max_y) of the "
    "unit cube seen from elevation elev and azimuth azim (degrees).";
inline constexpr const char* PROJECT3D_DOC =
    "project3d(xs, ys, zs, elev, azim, xmin, xspan, ymin, yspan, zmin, zspan, ccx, ccy, scx, scy, "
    "scale)\n--\n\nDevice coordinates and depth (device_x, device_y, depth) of the vertices: the "
    "data box is normalised to the unit cube, projected orthographically, and the screen point "
    "(scx, scy) is placed at the device point (ccx, ccy) at the given scale. Larger depth is "
    "nearer the viewer.";

}  // namespace cv::py
