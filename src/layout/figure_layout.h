// The figure layout solver: absolute rectangles for every axes of a grid, in one pass.
//
// Lengths are points, x to the right, y downwards, origin at the figure's top-left. The caller
// measures the decorations (titles, labels, tick labels, colorbars) first and passes their band
// sizes in; nothing here iterates or reports an error.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace cv::layout {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;  // left, top, width, height
  bool operator==(const Rect&) const = default;
};

// Band sizes around one plot, in the order the Python tuple carries them.
struct CellBands {
  double title_h = 0;     // axes title, top of the cell
  double xlabel_h = 0;    // x-axis label, below the x tick labels
  double ylabel_w = 0;    // y-axis label, left edge of the cell
  double x_tick_h = 0;    // x tick labels, directly below the plot
  double y_tick_w = 0;    // y tick labels, directly left of the plot
  double cbar_w = 0;      // vertical colorbar, right edge of the cell
  double cbar_h = 0;      // horizontal colorbar below the x label; replaces the vertical one
  double left_min_w = 0;  // least distance from the y-label band to the plot
  double right_w = 0;     // kept free between the plot and the vertical colorbar

  static CellBands from_array(const std::array<double, 9>& v) {
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
  }
};

// Explicit placement of one cell on the grid; clamped into the grid by the solver.
struct Span {
  size_t row = 0, col = 0, rowspan = 1, colspan = 1;
};

struct FigureSpec {
  double width = 0, height = 0;
  size_t nrows = 1, ncols = 1;   // 0 counts as 1
  std::vector<CellBands> cells;  // row-major for the plain grid, parallel to spans otherwise
  double outer_margin = 5.0;
  double hspace = 0, wspace = 0;
  double suptitle_h = 0, legend_w = 0;
  std::optional<std::vector<Span>> spans;  // absent: one cell per grid slot
  std::optional<std::vector<double>> width_ratios, height_ratios;
};

struct AxesLayout {
  Rect cell, plot, title, xlabel, ylabel, x_tick, y_tick, cbar;
};

struct Layout {
  std::vector<AxesLayout> axes;
  Rect suptitle;
  Rect legend;
};

Layout solve_layout(const FigureSpec& fig);

}  // namespace cv::layout
