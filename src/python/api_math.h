// Scene methods for strings mixing plain text and $...$ math: drawing, measuring, and the commands
// the notation did not know.
#pragma once

#include "python/module.h"

namespace cv::py {

// Declared with CV_ENTRY. All three are Scene methods, so they reach the scene through self.
CV_ENTRY(py_scene_add_math);
CV_ENTRY(py_scene_measure_math);
CV_ENTRY(py_scene_math_unknown_commands);

// Six arguments, in convert positions 0 to 5. color defaults to opaque black (0, 0, 0, 255) and
// font to "body".
inline constexpr EntryPoint ADD_MATH{
    "add_math",
    "x: float, y: float, text: str, size: float, color: _RGBA = (0, 0, 0, 255), "
    "font: str = \"body\"",
    "None",
    R"doc(Add text in which $...$ spans are typeset as math, baseline origin at (x, y).

Outside the spans the text is set like `add_text`; inside, a TeX-like
notation (fractions, roots, scripts, Greek, operators, accents) is laid out
with the math font set (`set_mathtext_fontset`). Unknown commands are drawn
as their name (see `math_unknown_commands`).

Parameters
----------
x, y : float
    Baseline origin in the current group's space, points.
text : str
    E.g. "area $\\pi r^2$".
size : float
    Font size, points.
color : (r, g, b, a)
    Components 0..255.
{{font}})doc"};
// Width, ascent and depth come from the same math::string_box layout that add_math draws, so for
// equal arguments the measured extent matches the drawn one.
inline constexpr EntryPoint MEASURE_MATH{
    "measure_math", "text: str, size: float, font: str = \"body\"", "tuple[float, float, float]",
    R"doc(Extent of the text as `add_math` would lay it out.

Parameters
----------
text : str
size : float
    Font size, points.
{{font}}

Returns
-------
(width, ascent, depth)
    In points; ascent above and depth below the baseline, both positive.)doc"};
// Names come without the backslash and repeats are kept, so a span that uses one unknown command
// twice yields two entries.
inline constexpr EntryPoint MATH_UNKNOWN_COMMANDS{
    "math_unknown_commands", "text: str, size: float, font: str = \"body\"", "list[str]",
    R"doc(Commands in the $...$ spans of the text that the math notation does not know.

Parameters
----------
text : str
size : float
    Font size, points.
{{font}}

Returns
-------
list of str
    Command names without the backslash, in order, repeats included.)doc"};

}  // namespace cv::py
