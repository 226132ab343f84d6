// Histograms and hexagonal binning.
#pragma once

#include "python/module.h"

namespace cv::py {

// Bins the values without the interpreter lock after an allocation check, then returns the native
// edges paired with a list of Python float counts.
CV_ENTRY(py_histogram);
CV_ENTRY(py_hist2d);
CV_ENTRY(py_hexbin);

// py_histogram reads values, bins, range and density at positions 0 to 3. Before binning it checks
// an allocation of 80 bytes per bin, with 0 bins counted as 1. For example, 1000 bins asks for
// 80000 bytes. Small whole counts below 1024 share one float object per value.
inline constexpr EntryPoint HISTOGRAM{
    "histogram",
    "values: _Floats, bins: int, range: tuple[float, float] | None = None, "
    "density: bool = False",
    "tuple[list[float], list[float]]",
    R"doc(Equal-width histogram of the finite values.

Runs without the interpreter lock.

Parameters
----------
values : array of float
    The samples; NaN and infinite values are ignored.
bins : int
    Number of bins (unsigned 64-bit); 0 counts as 1.
range : (lo, hi), optional
    The binned interval; values outside are ignored. By default the finite
    data bounds.
density : bool
    Scale the counts so that they integrate to 1 over the edges.

Returns
-------
(edges, counts)
    `bins + 1` edges first, then `bins` counts (floats; densities with
    `density`). The last bin includes its upper edge.

Raises
------
MemoryError
    When the bins cannot be allocated (a very large bin count).)doc"};
// Arguments bind in this order into xs, ys and the Grid2d fields nx, ny, xlo, xhi, ylo, yhi. The
// zero-count check and an 8-byte-per-bin allocation check both run before any binning; for
// example, nx = ny = 1000 checks 8000000 bytes. Only min(len(xs), len(ys)) points are read.
inline constexpr EntryPoint HIST2D{
    "hist2d",
    "xs: _Floats, ys: _Floats, nx: int, ny: int, xlo: float, xhi: float, ylo: float, yhi: float",
    "list[float]",
    R"doc(Two-dimensional histogram of the finite points inside the bounds.

Runs without the interpreter lock.

Parameters
----------
xs, ys : array of float
    The points; the shorter array sets the count.
nx, ny : int
    Bin counts along x and y (unsigned 64-bit).
xlo, xhi, ylo, yhi : float
    Bounds, inclusive; points on xhi or yhi fall in the last bin.

Returns
-------
list of float
    nx * ny counts, bin (ix, iy) at index ix + nx * iy.

Raises
------
ValueError
    nx or ny is 0.
MemoryError
    When the bins would need more than 4 GB.)doc"};
// The allocation check charges 176 bytes per hexagon of data::hex_grid(gridsize). By the lattices
// described here, gridsize 10 gives ny = floor(10 / 1.732) = 5, so 11 x 6 + 10 x 5 = 116 cells are
// returned.
inline constexpr EntryPoint HEXBIN{
    "hexbin",
    "xs: _Floats, ys: _Floats, gridsize: int, xlo: float, xhi: float, ylo: float, yhi: float",
    "list[tuple[float, float, float]]",
    R"doc(Counts of points in hexagonal cells.

Runs without the interpreter lock. The centres form two interleaved
rectangular lattices with steps sx = (xhi - xlo) / nx and
sy = (yhi - ylo) / ny, where nx = gridsize and ny = floor(nx / sqrt(3)):
lattice 1 has (nx + 1) x (ny + 1) centres at (xlo + c*sx, ylo + r*sy),
lattice 2 has nx x ny centres offset by half a step in x and y. A point
counts for the nearer centre (distance with y scaled by sqrt(3)), so each
cell is a hexagon sx wide.

Parameters
----------
xs, ys : array of float
    The points; the shorter array sets the count; non-finite points are
    ignored.
gridsize : int
    Cells along x (unsigned 64-bit).
xlo, xhi, ylo, yhi : float
    The binned area.

Returns
-------
list of (x, y, count)
    Every cell centre in data units with its count, empty cells included:
    the first lattice row by row, then the second.

Raises
------
MemoryError
    When the cells cannot be allocated (a very large gridsize).)doc"};

}  // namespace cv::py
