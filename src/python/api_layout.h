// Figure layout and axis ticks.
#pragma once

#include "python/layout_types.h"
#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_nice_ticks);
CV_ENTRY(py_solve_layout);

inline constexpr const char* NICE_TICKS_DOC =
    "nice_ticks(vmin, vmax, max_ticks=7)\n--\n\nTicks of a linear axis over [vmin, vmax]: a list "
    "of (value, label) at round steps of 1, 2, 2.5 or 5 times a power of ten, with at most "
    "max_ticks intervals and labels that share one number of decimals.";
inline constexpr const char* SOLVE_LAYOUT_DOC =
    "solve_layout(width, height, nrows, ncols, cells, outer_margin=5.0, hspace=0.0, wspace=0.0, "
    "suptitle_h=0.0, legend_w=0.0, spans=None, width_ratios=None, height_ratios=None)\n--\n\n"
    "Rectangles of every axes of a figure grid and of its title and legend bands. Each item of "
    "cells is a tuple of nine band sizes in points: (title_h, xlabel_h, ylabel_w, x_tick_h, "
    "y_tick_w, cbar_w, cbar_h, left_min_w, right_w).";

}  // namespace cv::py
