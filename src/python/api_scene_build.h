// Scene methods that build groups, paths and images.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_begin_group);
CV_ENTRY(py_scene_end_group);
CV_ENTRY(py_scene_add_path);
CV_ENTRY(py_scene_add_image);
CV_ENTRY(py_scene_add_colormapped_image);

inline constexpr const char* BEGIN_GROUP_DOC =
    "begin_group($self, a, b, c, d, e, f, clip=None, opacity=1.0, clip_circle=None)\n--\n\n"
    "Open a group with the affine transform [a b c d e f], an optional rectangle (x, y, w, h) or "
    "circle (cx, cy, r) clip in its local space, and an opacity. Groups nest at most 1000 deep: "
    "opening one more raises ValueError and leaves the scene unchanged.";
inline constexpr const char* END_GROUP_DOC =
    "end_group($self)\n--\n\nClose the innermost open group into its parent (no-op when none is "
    "open).";
inline constexpr const char* ADD_PATH_DOC =
    "add_path($self, points, stroke_color=None, stroke_width=1.0, fill_color=None, close=False, "
    "dash=None, cap=\"butt\", join=\"round\", fill_rule=\"nonzero\")\n--\n\n"
    "Add a polyline or polygon through the (x, y) points.";
inline constexpr const char* ADD_IMAGE_DOC =
    "add_image($self, rgba, width, height, x, y, w, h, flip_x=False, flip_y=False)\n--\n\n"
    "Add an RGBA8 image (straight alpha, top row first) stretched over the rectangle.";
inline constexpr const char* ADD_COLORMAPPED_IMAGE_DOC =
    "add_colormapped_image($self, values, width, height, vmin, vmax, lut, origin_upper, x, y, w, "
    "h, norm=\"linear\", flip_x=False)\n--\n\n"
    "Add a scalar field coloured through a 256-entry RGBA lookup table.";

}  // namespace cv::py
