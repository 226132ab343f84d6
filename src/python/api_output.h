// Raster output of a scene.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_to_png);

inline constexpr const char* TO_PNG_DOC =
    "to_png($self, dpi=200.0, transparent=False)\n--\n\nThe page rendered at `dpi` (72 when it is "
    "not a positive finite number) as PNG bytes: 8-bit RGBA, straight alpha, with the pixel "
    "density recorded.";

}  // namespace cv::py
