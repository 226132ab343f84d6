// Scene methods for strings mixing plain text and $...$ math: drawing, measuring, and the commands
// the notation did not know.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scene_add_math);
CV_ENTRY(py_scene_measure_math);
CV_ENTRY(py_scene_math_unknown_commands);

inline constexpr const char* ADD_MATH_DOC =
    "add_math($self, x, y, text, size, color=(0, 0, 0, 255), font=\"body\")\n--\n\nTypeset text, "
    "with $...$ spans as math, and add it as glyph runs and paths with its baseline origin at "
    "(x, y).";
inline constexpr const char* MEASURE_MATH_DOC =
    "measure_math($self, text, size, font=\"body\")\n--\n\n(width, ascent, depth) in points of the "
    "text as add_math would lay it out.";
inline constexpr const char* MATH_UNKNOWN_COMMANDS_DOC =
    "math_unknown_commands($self, text, size, font=\"body\")\n--\n\nNames (without backslash) of "
    "the commands in the math spans of text that are not part of the notation, in order, repeats "
    "included.";

}  // namespace cv::py
