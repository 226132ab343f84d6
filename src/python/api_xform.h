// Scene methods that map raw data arrays through axis scales into one node each.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_add_line_xform);
CV_ENTRY(py_scene_add_band_xform);
CV_ENTRY(py_scene_add_markers_xform);
CV_ENTRY(py_scene_add_markers_xform_colored);

inline constexpr const char* ADD_LINE_XFORM_DOC =
    "add_line_xform($self, xs, ys, ax, bx, ay, by, stroke_color, stroke_width=1.0, dash=None, "
    "cap=\"round\", join=\"round\", simplify=True, simplify_threshold=0.1, x_scale=\"linear\", "
    "y_scale=\"linear\")\n--\n\nA polyline through (ax*Sx(x) + bx, ay*Sy(y) + by); points that do "
    "not map to finite coordinates break the line. With `simplify`, points within "
    "`simplify_threshold` of the line they extend are dropped.";
inline constexpr const char* ADD_BAND_XFORM_DOC =
    "add_band_xform($self, seq, lo, hi, ax, bx, ay, by, fill_color, swap_axes=False, "
    "x_scale=\"linear\", y_scale=\"linear\")\n--\n\nA filled band between the curves (seq, lo) "
    "and (seq, hi), or (lo, seq) and (hi, seq) with `swap_axes`; missing points are skipped.";
inline constexpr const char* ADD_MARKERS_XFORM_DOC =
    "add_markers_xform($self, xs, ys, ax, bx, ay, by, marker, diameter, fill_color, "
    "edge_color=None, edge_width=1.0, x_scale=\"linear\", y_scale=\"linear\")\n--\n\nOne marker "
    "shape (\"+\", \"x\", \"s\", \"D\", \"^\", \"v\", else a circle) at every mapped point.";
inline constexpr const char* ADD_MARKERS_XFORM_COLORED_DOC =
    "add_markers_xform_colored($self, xs, ys, ax, bx, ay, by, marker, diameter, colors, "
    "edge_color=None, edge_width=1.0, x_scale=\"linear\", y_scale=\"linear\")\n--\n\nAs "
    "add_markers_xform, each marker in the colour of the same index; \"+\" and \"x\" without an "
    "edge colour are drawn in those colours too. colors is a list of (r, g, b, a) tuples or any "
    "buffer of 4 bytes per colour (bytes, an (n, 4) uint8 array).";

}  // namespace cv::py
