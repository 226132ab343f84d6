// Scene methods that map raw data arrays through axis scales into one node each.
#pragma once

#include "python/module.h"

namespace cv::py {

// Declares the four scene entry points that the EntryPoint rows below describe; each is a
// METH_FASTCALL | METH_KEYWORDS function that binds its arguments through a Signature built from
// its row.
CV_ENTRY(py_scene_add_line_xform);
CV_ENTRY(py_scene_add_band_xform);
CV_ENTRY(py_scene_add_markers_xform);
CV_ENTRY(py_scene_add_markers_xform_colored);

// parse_params splits this list into 15 parameters, and the binder checks slots 0..6 (xs to
// stroke_color) as required, because stroke_color is the last one without a default. The defaults
// are read natively: "1.0" and "0.1" become floats, "None" becomes None, "True" becomes Py_True,
// and "\"round\"" and "\"linear\"" become str. The {{xform}} and {{scales}} markers in the doc are
// replaced by shared fragments when the doc string is built.
inline constexpr EntryPoint ADD_LINE_XFORM{
    "add_line_xform",
    "xs: _Floats, ys: _Floats, ax: float, bx: float, ay: float, by: float, "
    "stroke_color: _RGBA, stroke_width: float = 1.0, dash: Sequence[float] | None = None, "
    "cap: _Cap = \"round\", join: _Join = \"round\", simplify: bool = True, "
    "simplify_threshold: float = 0.1, x_scale: str = \"linear\", y_scale: str = \"linear\"",
    "None",
    R"doc(Add a data line: map the points natively and draw them as one polyline.

Points whose device coordinates are not finite (NaN data, log of zero) break
the line. Meant for 1e5 to 1e6 points per call.

Parameters
----------
xs, ys : array of float
    Data coordinates; the shorter array sets the count.
{{xform}}
stroke_color : (r, g, b, a)
    Components 0..255.
stroke_width : float
    Points.
dash : sequence of float, optional
    On/off lengths in points; fewer than two entries draws solid.
cap : {"butt", "round", "square"}
    Any other name means "butt".
join : {"miter", "round", "bevel"}
    Any other name means "round".
simplify : bool
    Drop points that lie within `simplify_threshold` of the line they
    extend (the drawn line does not change visibly).
simplify_threshold : float
    Tolerance in points; 0 or less keeps every point.
{{scales}})doc"};
// There are 11 parameters, of which seq through fill_color (8) are required, since fill_color is
// the last one without a default. swap_axes defaults to Py_False, and the text signature shows it
// as swap_axes=False because types are dropped and only names and defaults are kept.
inline constexpr EntryPoint ADD_BAND_XFORM{
    "add_band_xform",
    "seq: _Floats, lo: _Floats, hi: _Floats, ax: float, bx: float, ay: float, by: float, "
    "fill_color: _RGBA, swap_axes: bool = False, x_scale: str = \"linear\", "
    "y_scale: str = \"linear\"",
    "None",
    R"doc(Add a filled band between two curves (fill_between).

The polygon runs along (seq, lo) forward and (seq, hi) backward; points that
do not map to finite coordinates are skipped.

Parameters
----------
seq, lo, hi : array of float
    The shared coordinate and the two curves; the shortest array sets the
    count (fewer than 2 adds nothing).
{{xform}}
fill_color : (r, g, b, a)
    Components 0..255.
swap_axes : bool
    Treat seq as y and lo/hi as x (a horizontal band).
{{scales}})doc"};
// There are 13 parameters, and xs through fill_color (9) are required. The edge_color default
// "None" becomes Py_None, so the converter for the optional colour receives None when the argument
// is omitted. {{marker}} is expanded like the other fragments.
inline constexpr EntryPoint ADD_MARKERS_XFORM{
    "add_markers_xform",
    "xs: _Floats, ys: _Floats, ax: float, bx: float, ay: float, by: float, marker: _Marker, "
    "diameter: float, fill_color: _RGBA, edge_color: _RGBA | None = None, "
    "edge_width: float = 1.0, x_scale: str = \"linear\", y_scale: str = \"linear\"",
    "None",
    R"doc(Add one marker at every data point (a scatter plot), as one node.

Points that do not map to finite coordinates are dropped.

Parameters
----------
xs, ys : array of float
    Data coordinates; the shorter array sets the count.
{{xform}}
{{marker}}
diameter : float
    Marker size, points.
fill_color : (r, g, b, a)
    Fill; "+" and "x" are stroked in it when no edge colour is given.
edge_color : (r, g, b, a), optional
    Outline colour; None for no outline.
edge_width : float
    Outline width, points ("+" and "x" at least 1).
{{scales}})doc"};
// This has the same 13-parameter shape as ADD_MARKERS_XFORM, with colors in place of fill_color.
// The ValueError listed in the doc is the one raised by the ColorList converter when a byte
// buffer's length is not a multiple of 4, for example 10 bytes.
inline constexpr EntryPoint ADD_MARKERS_XFORM_COLORED{
    "add_markers_xform_colored",
    "xs: _Floats, ys: _Floats, ax: float, bx: float, ay: float, by: float, marker: _Marker, "
    "diameter: float, colors: Sequence[_RGBA] | Buffer, edge_color: _RGBA | None = None, "
    "edge_width: float = 1.0, x_scale: str = \"linear\", y_scale: str = \"linear\"",
    "None",
    R"doc(Add markers each filled with its own colour (e.g. from `map_colors`).

As `add_markers_xform`; a dropped point drops its colour too.

Parameters
----------
xs, ys : array of float
    Data coordinates; the shortest of xs, ys and colors sets the count.
{{xform}}
{{marker}}
diameter : float
    Marker size, points.
colors : sequence of (r, g, b, a), or a buffer of bytes
    One colour per point: tuples, or any bytes-like object or buffer of 4
    unsigned bytes per colour (r, g, b, a), such as `map_colors(...,
    as_bytes=True)` or an (n, 4) uint8 array.
edge_color : (r, g, b, a), optional
    Outline colour; None for no outline.
edge_width : float
    Outline width, points.
{{scales}}

Raises
------
ValueError
    A colour buffer whose length is not a multiple of 4.)doc"};

}  // namespace cv::py
