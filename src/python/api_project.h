// The 3D camera: projecting vertices and the screen extent of the unit cube.
#pragma once

#include "python/module.h"

namespace cv::py {

// Converts the two angles and returns data::cube_screen_bbox's four values in their array order,
// with no scene access and no lock release.
CV_ENTRY(py_cube_screen_bbox);
// Converts the coordinate arrays first, then walks a pointer table for the scalars, so the scalar
// order in PROJECT3D must match the field order in that table.
CV_ENTRY(py_project3d);

inline constexpr EntryPoint CUBE_SCREEN_BBOX{
    "cube_screen_bbox", "elev: float, azim: float", "tuple[float, float, float, float]",
    R"doc(Screen bounds of the unit data cube seen from a viewing direction.

Parameters
----------
elev, azim : float
    Elevation and azimuth of the viewer, in degrees.

Returns
-------
(min_x, max_x, min_y, max_y)
    Bounds of the eight projected cube corners in screen units, y up.)doc"};
// Each scalar after zs is bound argument 3 plus its position among the thirteen scalars: elev 3,
// azim 4, xmin 5, and scale last at 15; inserting a parameter shifts every later index.
inline constexpr EntryPoint PROJECT3D{
    "project3d",
    "xs: _Floats, ys: _Floats, zs: _Floats, elev: float, azim: float, xmin: float, "
    "xspan: float, ymin: float, yspan: float, zmin: float, zspan: float, ccx: float, "
    "ccy: float, scx: float, scy: float, scale: float",
    "tuple[list[float], list[float], list[float]]",
    R"doc(Project 3D data points orthographically onto the page.

The data box (xmin .. xmin + xspan, and likewise y and z) is normalised to the
unit cube, rotated to the view (elev, azim in degrees) and projected; the
screen point (scx, scy) is placed at the device point (ccx, ccy) and screen
units are multiplied by `scale` (points per unit).

Parameters
----------
xs, ys, zs : array of float
    Vertex coordinates in data units; the shortest array sets the count.

Returns
-------
(device_x, device_y, depth) : three lists of float
    Device coordinates in points (y down) and a depth per vertex; larger
    depth is nearer the viewer (draw far to near).)doc"};

}  // namespace cv::py
