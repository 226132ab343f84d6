// Contour lines and filled contour images over a regular grid.
#pragma once

#include "python/module.h"

namespace cv::py {

// Declared through CV_ENTRY and defined in api_contour.cpp; each binds against the EntryPoint of
// the same name below.
CV_ENTRY(py_contour_lines);
CV_ENTRY(py_contourf_image);

// The argument order in this signature fixes the positions the .cpp converts: values 0, w 1, h 2,
// levels 3. The returned tuple order matches polyline_to_py: level index, closed flag, then the
// point list. Keep the two in step when editing either.
inline constexpr EntryPoint CONTOUR_LINES{
    "contour_lines", "values: _Floats, w: int, h: int, levels: _Floats",
    "list[tuple[int, bool, list[tuple[float, float]]]]",
    R"doc(Iso-lines of a grid at the given levels (marching squares).

Runs without the interpreter lock.

Parameters
----------
values : array of float
    The grid, row-major: h rows of w samples (a (h, w) array works).
    Non-finite samples leave holes.
w, h : int
    Grid width and height in samples (unsigned 64-bit).
levels : array of float
    The contour levels.

Returns
-------
list of (level_index, closed, points)
    One polyline per line piece, points in grid coordinates (column, row),
    fractional; for each level open lines come before closed loops.

Raises
------
ValueError
    Fewer than w * h values, or a w * h that overflows.)doc"};
// Positions 0 to 5 in the .cpp follow this signature. band_lut needs 4 bytes per band, so 3 edges
// give 2 bands and 8 bytes. The MemoryError named here comes from the check_alloc call on the size
// that data::contourf_size estimates.
inline constexpr EntryPoint CONTOURF_IMAGE{
    "contourf_image",
    "values: _Floats, w: int, h: int, edges: _Floats, band_lut: _Bytes, upsample: int",
    "tuple[bytes, int, int]",
    R"doc(Filled contour bands of a grid, rendered as an RGBA image.

Runs without the interpreter lock.

Parameters
----------
values : array of float
    The grid, row-major: h rows of w samples.
w, h : int
    Grid width and height in samples (unsigned 64-bit).
edges : array of float
    Increasing band edges; band k lies between edges[k] and edges[k + 1].
band_lut : bytes
    4 bytes (r, g, b, a) per band.
upsample : int
    Pixels per grid step (unsigned 64-bit); the grid is interpolated
    bilinearly between samples.

Returns
-------
(rgba, width, height)
    Straight RGBA rows, top row first, showing the last grid row at the top
    (pass it to `Scene.add_image`); values outside the edges or non-finite
    are transparent. The image is upsample * (w - 1) + 1 by
    upsample * (h - 1) + 1 pixels; fewer than 2 edges or a grid narrower
    than 2 x 2 gives (b"", 0, 0).

Raises
------
ValueError
    Fewer than w * h values, or a w * h that overflows.
MemoryError
    When the image would need more than 4 GB.)doc"};

}  // namespace cv::py
