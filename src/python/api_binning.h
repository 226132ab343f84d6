// Histograms and hexagonal binning.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_histogram);
CV_ENTRY(py_hist2d);
CV_ENTRY(py_hexbin);

inline constexpr const char* HISTOGRAM_DOC =
    "histogram(values, bins, range=None, density=False)\n--\n\nEqual-width histogram of the "
    "finite values as (edges, counts); bins 0 counts as 1, and without a range the finite data "
    "bounds are used. With density the counts integrate to 1 over the edges.";
inline constexpr const char* HIST2D_DOC =
    "hist2d(xs, ys, nx, ny, xlo, xhi, ylo, yhi)\n--\n\nCounts of the finite points inside the "
    "(inclusive) bounds on an nx by ny grid, as one flat list with bin (ix, iy) at ix + nx * iy.";
inline constexpr const char* HEXBIN_DOC =
    "hexbin(xs, ys, gridsize, xlo, xhi, ylo, yhi)\n--\n\nCounts on two interleaved hexagon "
    "lattices as (x, y, count) for every centre, empty ones included: the first lattice row by "
    "row, then the second.";

}  // namespace cv::py
