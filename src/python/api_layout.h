// Figure layout and axis ticks.
#pragma once

#include "python/layout_types.h"
#include "python/module.h"

namespace cv::py {

// Both bind against the EntryPoints below; solve_layout returns the Layout that layout_to_py
// builds.
CV_ENTRY(py_nice_ticks);
CV_ENTRY(py_solve_layout);

// max_ticks defaults to 7 and limits intervals between ticks, not ticks. All labels share one
// number of decimals.
inline constexpr EntryPoint NICE_TICKS{
    "nice_ticks", "vmin: float, vmax: float, max_ticks: int = 7", "list[tuple[float, str]]",
    R"doc(Round tick positions and their labels for a linear axis.

Parameters
----------
vmin, vmax : float
    The axis range in data units (either order).
max_ticks : int
    Most intervals between ticks (unsigned 64-bit).

Returns
-------
list of (value, label)
    Ticks at steps of 1, 2, 2.5 or 5 times a power of ten inside the range;
    all labels share one number of decimals ("0.5", "1.0", "1.5").)doc"};
// The thirteen parameters map to convert positions 0 to 12 in api_layout.cpp. Each cells entry
// must follow the nine-band order listed here, because CellBands::from_array reads the array as
// given. Omitting spans gives one cell per grid slot, which is also the only case where the
// allocation estimate charges per cell.
inline constexpr EntryPoint SOLVE_LAYOUT{
    "solve_layout",
    "width: float, height: float, nrows: int, ncols: int, cells: Sequence[_CellBands], "
    "outer_margin: float = 5.0, hspace: float = 0.0, wspace: float = 0.0, "
    "suptitle_h: float = 0.0, legend_w: float = 0.0, spans: Sequence[tuple[int, int, int, "
    "int]] | None = None, width_ratios: Sequence[float] | None = None, "
    "height_ratios: Sequence[float] | None = None",
    "Layout",
    R"doc(Place every axes of a figure grid and the figure's title and legend bands.

Parameters
----------
width, height : float
    Figure size in points.
nrows, ncols : int
    Grid size (unsigned 64-bit).
cells : sequence of 9-tuples of float
    One entry per axes, row-major (or parallel to `spans`): the band sizes
    in points (title_h, xlabel_h, ylabel_w, x_tick_h, y_tick_w, cbar_w,
    cbar_h, left_min_w, right_w); cbar_h > 0 puts the colorbar beneath the
    plot instead of beside it.
outer_margin : float
    Margin around the figure, points.
hspace, wspace : float
    Gaps between grid rows and columns, points.
suptitle_h, legend_w : float
    Height of the figure title band and width of the figure legend band
    (0 for none), points.
spans : sequence of (row, col, rowspan, colspan), optional
    Grid placement of each cell; by default one cell per grid slot.
width_ratios, height_ratios : sequence of float, optional
    Relative column widths and row heights; equal by default.

Returns
-------
Layout
    The rectangles of every axes (plot area and bands), the title and the
    legend, in points from the figure's top-left corner.)doc"};

}  // namespace cv::py
