// Scene methods for plain text: drawing, measuring, metrics and coverage.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_add_text);
CV_ENTRY(py_scene_measure_text);
CV_ENTRY(py_scene_font_vmetrics);
CV_ENTRY(py_scene_text_decorations);
CV_ENTRY(py_scene_missing_glyphs);

inline constexpr const char* ADD_TEXT_DOC =
    "add_text($self, x, y, text, size, color=(0, 0, 0, 255), font=\"body\")\n--\n\nShape text "
    "(with fallback faces for characters the font lacks) and add it with its baseline origin at "
    "(x, y).";
inline constexpr const char* MEASURE_TEXT_DOC =
    "measure_text($self, text, size, font=\"body\")\n--\n\nAdvance width of the text shaped in the "
    "selected face alone, in points.";
inline constexpr const char* FONT_VMETRICS_DOC =
    "font_vmetrics($self, size, font=\"body\")\n--\n\n(ascent, descent, line_gap) of the selected "
    "face at size, in points.";
inline constexpr const char* TEXT_DECORATIONS_DOC =
    "text_decorations($self, size, font=\"body\")\n--\n\n(underline_offset, underline_thickness, "
    "strikeout_offset, strikeout_thickness) in points, offsets relative to the baseline, y down.";
inline constexpr const char* MISSING_GLYPHS_DOC =
    "missing_glyphs($self, text, font=\"body\")\n--\n\nCharacters of text that neither the "
    "selected "
    "face nor any fallback face can draw.";

}  // namespace cv::py
