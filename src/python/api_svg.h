// Vector output of a scene as an SVG document.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_to_svg);

inline constexpr const char* TO_SVG_DOC =
    "to_svg($self, dpi=200.0)\n--\n\nThe page as a self-contained SVG document (one user unit per "
    "point): paths, real text with its faces embedded as web fonts, markers defined once and "
    "instanced, images embedded as PNG at a resolution chosen for `dpi`.";

}  // namespace cv::py
