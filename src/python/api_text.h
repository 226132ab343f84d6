// Scene methods for plain text: drawing, measuring, metrics and coverage.
#pragma once

#include "python/module.h"

namespace cv::py {

// add_text is the only text entry that changes the scene, and so the only one that takes exclusive
// access.
CV_ENTRY(py_scene_add_text);
// Sums the advances from text::shape_text with the selected face only, so its result can differ
// from the width add_text draws when fallback faces supply glyphs.
CV_ENTRY(py_scene_measure_text);
// Goes through with_vmetrics and returns ascent, descent and line_gap in that order.
CV_ENTRY(py_scene_font_vmetrics);
// Goes through with_vmetrics and returns the two underline values followed by the two strike-out
// values.
CV_ENTRY(py_scene_text_decorations);
// Checks the selected face first, then tests each of its missing characters against every fallback
// face.
CV_ENTRY(py_scene_missing_glyphs);

// Arguments convert in this order: x 0, y 1, text 2, size 3, color 4, font 5.
inline constexpr EntryPoint ADD_TEXT{
    "add_text",
    "x: float, y: float, text: str, size: float, color: _RGBA = (0, 0, 0, 255), "
    "font: str = \"body\"",
    "None",
    R"doc(Add a line of text with its baseline origin at (x, y).

The text is shaped (kerning, ligatures, right-to-left scripts); characters the
selected face lacks are drawn with fallback faces.

Parameters
----------
x, y : float
    Baseline origin in the current group's space, points.
text : str
    The text, any script.
size : float
    Font size, points.
color : (r, g, b, a)
    Components 0..255.
{{font}})doc"};
inline constexpr EntryPoint MEASURE_TEXT{
    "measure_text", "text: str, size: float, font: str = \"body\"", "float",
    R"doc(Advance width of the text shaped in the selected face alone, in points.

Parameters
----------
text : str
size : float
    Font size, points.
{{font}})doc"};
inline constexpr EntryPoint FONT_VMETRICS{"font_vmetrics", "size: float, font: str = \"body\"",
                                          "tuple[float, float, float]",
                                          R"doc(Vertical metrics of the selected face at a size.

Parameters
----------
size : float
    Font size, points.
{{font}}

Returns
-------
(ascent, descent, line_gap)
    In points; ascent above and descent below the baseline, both positive
    for a usual face.)doc"};
inline constexpr EntryPoint TEXT_DECORATIONS{
    "text_decorations", "size: float, font: str = \"body\"", "tuple[float, float, float, float]",
    R"doc(Underline and strike-out placement of the selected face at a size.

Parameters
----------
size : float
    Font size, points.
{{font}}

Returns
-------
(underline_offset, underline_thickness, strikeout_offset, strikeout_thickness)
    In points; offsets from the baseline, y down.)doc"};
// The entry converts text at index 0 and font at index 1, and the result list holds only
// characters no face covers.
inline constexpr EntryPoint MISSING_GLYPHS{
    "missing_glyphs", "text: str, font: str = \"body\"", "list[str]",
    R"doc(Characters of the text that neither the selected face nor any fallback face can draw.

Parameters
----------
text : str
{{font}}

Returns
-------
list of str
    One-character strings, each once, in order of first appearance.)doc"};

}  // namespace cv::py
