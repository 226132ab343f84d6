// Scene methods that build groups, paths and images.
#pragma once

#include "python/module.h"

namespace cv::py {

// Text and signature for the Scene type itself; the entries after it describe the building
// methods, each of which takes exclusive scene access before converting its arguments.
inline constexpr EntryPoint SCENE{"Scene", "width: float, height: float", "None",
                                  R"doc(A figure page under construction.

Coordinates are points (1/72 inch) with the origin at the top-left corner and
y pointing down. Drawing calls append to the innermost open group; renders
show the nodes outside open groups. A scene can be rendered repeatedly and
extended between renders.

Parameters
----------
width, height : float
    Page size in points (not validated).)doc"};

// begin_group converts nine arguments and raises when the builder refuses to open a group.
CV_ENTRY(py_scene_begin_group);
// end_group takes exclusive access even though it only closes a group, so it is refused under the
// same conditions as the drawing calls.
CV_ENTRY(py_scene_end_group);
// add_path converts nine arguments; cap, join and fill_rule arrive as strings and are stored on
// the style only after every conversion succeeds.
CV_ENTRY(py_scene_add_path);
// add_image moves the converted pixel buffer into the new node instead of copying it.
CV_ENTRY(py_scene_add_image);
// add_colormapped_image points its source at the converted values and moves the lookup table into
// the node.
CV_ENTRY(py_scene_add_colormapped_image);

// The listed order is the conversion order: a..f at 0..5, clip 6, opacity 7, clip_circle 8.
// Opacity is converted into a C++ float.
inline constexpr EntryPoint BEGIN_GROUP{
    "begin_group",
    "a: float, b: float, c: float, d: float, e: float, f: float, clip: tuple[float, float, "
    "float, float] | None = None, opacity: float = 1.0, clip_circle: tuple[float, float, "
    "float] | None = None",
    "None",
    R"doc(Open a group: later drawing calls go into it until `end_group`.

Parameters
----------
a, b, c, d, e, f : float
    The group's affine transform: a local point (x, y) maps to
    (a*x + c*y + e, b*x + d*y + f) in the parent's space.
clip : (x, y, w, h), optional
    Clip rectangle in the group's local space, points.
opacity : float
    Opacity of the group as a whole, 0 to 1.
clip_circle : (cx, cy, r), optional
    Clip disc in the group's local space; takes precedence over `clip`.

Raises
------
ValueError
    Groups nest at most 1000 deep: opening one more raises and leaves the
    scene unchanged.
RuntimeError
    "Already borrowed" while another thread renders this scene.)doc"};
// end_group has an empty parameter string; binding still runs before access is taken, as in every
// entry.
inline constexpr EntryPoint END_GROUP{"end_group", "", "None",
                                      R"doc(Close the innermost open group into its parent.

Does nothing when no group is open. Content inside groups that are still
open is invisible in every output.)doc"};
// Nine parameters are converted to indexes 0..8 in this order; stroke_width is 2, close 4, dash 5,
// and cap, join and fill_rule are 6, 7 and 8.
inline constexpr EntryPoint ADD_PATH{
    "add_path",
    "points: Sequence[tuple[float, float]], stroke_color: _RGBA | None = None, "
    "stroke_width: float = 1.0, fill_color: _RGBA | None = None, close: bool = False, "
    "dash: Sequence[float] | None = None, cap: _Cap = \"butt\", join: _Join = \"round\", "
    "fill_rule: _FillRule = \"nonzero\"",
    "None",
    R"doc(Add a polyline or polygon through the points.

Parameters
----------
points : sequence of (x, y)
    Vertices in the current group's space, points.
stroke_color : (r, g, b, a), optional
    Outline colour, components 0..255 (straight alpha); None for no outline.
stroke_width : float
    Outline width, points.
fill_color : (r, g, b, a), optional
    Fill colour; None for no fill.
close : bool
    Close the outline back to the first point.
dash : sequence of float, optional
    On/off lengths in points; fewer than two entries draws solid.
cap : {"butt", "round", "square"}
    Line ends; any other name means "butt".
join : {"miter", "round", "bevel"}
    Corners; any other name means "round".
fill_rule : {"nonzero", "evenodd"}
    Any other name means "nonzero".

Raises
------
TypeError
    An argument of the wrong type (the message names the argument), e.g. a
    colour given as a list instead of a tuple.
ValueError
    A colour tuple of the wrong length.
OverflowError
    A colour component outside 0..255.
RuntimeError
    "Already borrowed" while another thread renders this scene.)doc"};
// Indexes: rgba 0, width 1, height 2, x, y, w and h at 3..6, flip_x 7, flip_y 8; width and height
// are converted into uint32_t.
inline constexpr EntryPoint ADD_IMAGE{
    "add_image",
    "rgba: _Bytes, width: int, height: int, x: float, y: float, w: float, h: float, "
    "flip_x: bool = False, flip_y: bool = False",
    "None",
    R"doc(Add an RGBA image stretched over a rectangle.

Parameters
----------
rgba : bytes
    width * height * 4 bytes of straight-alpha RGBA, top row first. A buffer
    of another length is not drawn.
width, height : int
    Pixel size (unsigned 32-bit).
x, y, w, h : float
    Destination rectangle in the current group's space, points; a negative
    w or h extends the other way and never mirrors the image.
flip_x, flip_y : bool
    Mirror the pixels left-right / top-bottom.)doc"};
// Thirteen parameters: values 0, width 1, height 2, vmin 3, vmax 4, lut 5, origin_upper 6, x, y, w
// and h at 7..10, norm 11, flip_x 12. origin_upper has no default, so callers must supply it
// before the rectangle.
inline constexpr EntryPoint ADD_COLORMAPPED_IMAGE{
    "add_colormapped_image",
    "values: _Floats, width: int, height: int, vmin: float, vmax: float, lut: _Bytes, "
    "origin_upper: bool, x: float, y: float, w: float, h: float, norm: str = \"linear\", "
    "flip_x: bool = False",
    "None",
    R"doc(Add a scalar field coloured through a lookup table (a heatmap).

The field is kept with the image, so outputs resample the values, not the
colours.

Parameters
----------
values : array of float
    width * height values, row-major (a (height, width) array works).
    NaN, infinite values and values outside the norm's domain are
    transparent.
width, height : int
    Field size in samples (unsigned 32-bit).
vmin, vmax : float
    The values that map to the first and last table entries.
lut : bytes
    1024-byte RGBA table from `colormap_rgba_lut`.
origin_upper : bool
    True: data row 0 is the top pixel row; False: the bottom one.
x, y, w, h : float
    Destination rectangle, points.
norm : str
    "linear", "log", "symlog", "symlog:C" or "logit"; any other name is
    linear.
flip_x : bool
    Mirror the columns.

Raises
------
InternalFailure
    Fewer than width * height values, or a `lut` shorter than an index it
    needs; the scene is unchanged.)doc"};

}  // namespace cv::py
