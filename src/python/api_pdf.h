// PDF output of a scene.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_to_pdf);

inline constexpr const char* TO_PDF_DOC =
    "to_pdf($self, tagged=False, title=None, alt=None, dpi=200.0)\n--\n\nThe page as a one-page "
    "PDF document with selectable text in embedded font subsets. A tagged document marks the "
    "page as one figure with the alternate text `alt` (\"figure\" by default) and records "
    "`title`, the producer and the language; untagged documents ignore `alt` and `title`. Images "
    "are embedded at the resolution `dpi` asks for.";

}  // namespace cv::py
