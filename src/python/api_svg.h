// Vector output of a scene as an SVG document.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_to_svg);

inline constexpr const char* TO_SVG_DOC =
    "to_svg($self, dpi=200.0, text_as_paths=False, subset_fonts=False)\n--\n\nThe page as a "
    "self-contained SVG document (one user unit per point): paths, real text with its faces "
    "embedded as web fonts, markers defined once and instanced, images embedded as PNG at a "
    "resolution chosen for `dpi`. `text_as_paths` draws text from glyph outlines defined once "
    "and instanced, for viewers without web fonts; `subset_fonts` embeds each face cut down to "
    "the characters the document uses.";

}  // namespace cv::py
