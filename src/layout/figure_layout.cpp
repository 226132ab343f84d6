#include "layout/figure_layout.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "layout/tracks.h"

namespace cv::layout {

namespace {

// max(v, 0) with NaN giving 0: a figure too small for its bands collapses to empty rectangles.
double non_negative(double v) { return v > 0.0 ? v : 0.0; }

// A span clamped into the R x C grid: [r, r_end) x [c, c_end), never empty.
struct GridBox {
  size_t r, c, r_end, c_end;
};

size_t saturating_add(size_t a, size_t b) { return b > SIZE_MAX - a ? SIZE_MAX : a + b; }

GridBox clamp_span(const Span& s, size_t rows, size_t cols) {
  GridBox box;
  box.r = std::min(s.row, rows - 1);
  box.c = std::min(s.col, cols - 1);
  box.r_end = std::min(saturating_add(box.r, std::max<size_t>(s.rowspan, 1)), rows);
  box.c_end = std::min(saturating_add(box.c, std::max<size_t>(s.colspan, 1)), cols);
  return box;
}

AxesLayout place_cell(const CellBands& b, double x0, double y0, double W, double H) {
  AxesLayout a;
  a.cell = {x0, y0, W, H};
  double px = x0 + b.ylabel_w + b.y_tick_w + non_negative(b.left_min_w - b.y_tick_w);
  double py = y0 + b.title_h;
  double ph = non_negative((y0 + H - b.xlabel_h - b.x_tick_h - b.cbar_h) - (y0 + b.title_h));
  double pw = non_negative((x0 + W - b.cbar_w - b.right_w) - px);
  a.plot = {px, py, pw, ph};
  a.title = {x0, y0, W, b.title_h};
  a.ylabel = {x0, y0, b.ylabel_w, H};
  a.y_tick = {x0 + b.ylabel_w, py, b.y_tick_w, ph};
  a.x_tick = {px, py + ph, pw, b.x_tick_h};
  a.xlabel = {px, py + ph + b.x_tick_h, pw, b.xlabel_h};
  a.cbar = b.cbar_h > 0.0 ? Rect{px, py + ph + b.x_tick_h + b.xlabel_h, pw, b.cbar_h}
                          : Rect{x0 + W - b.cbar_w, y0, b.cbar_w, H};
  return a;
}

}  // namespace

Layout solve_layout(const FigureSpec& fig) {
  const double m = fig.outer_margin;
  const size_t rows = std::max<size_t>(fig.nrows, 1);
  const size_t cols = std::max<size_t>(fig.ncols, 1);
  const double inner_w = non_negative(fig.width - 2 * m);
  const double column_area_w = non_negative(inner_w - fig.legend_w);
  const double row_area_h = non_negative(non_negative(fig.height - 2 * m) - fig.suptitle_h);
  const Tracks col_tracks = tracks(cols, fig.width_ratios, column_area_w, fig.wspace);
  const Tracks row_tracks = tracks(rows, fig.height_ratios, row_area_h, fig.hspace);
  const double grid_top = m + fig.suptitle_h;

  std::vector<GridBox> boxes;
  if (fig.spans) {
    boxes.reserve(fig.spans->size());
    for (const Span& s : *fig.spans) boxes.push_back(clamp_span(s, rows, cols));
  } else {
    // A grid whose slot count does not even fit the address space cannot be laid out.
    if (rows > SIZE_MAX / cols) throw std::bad_alloc();
    boxes.reserve(rows * cols);
    for (size_t r = 0; r < rows; ++r) {
      for (size_t c = 0; c < cols; ++c) boxes.push_back({r, c, r + 1, c + 1});
    }
  }

  Layout layout;
  layout.axes.reserve(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const GridBox& g = boxes[i];
    CellBands bands = i < fig.cells.size() ? fig.cells[i] : CellBands{};
    // A spanning cell reaches from its first track's start to its last track's end, so it also
    // covers the gaps in between.
    double x0 = m + col_tracks.offsets[g.c];
    double y0 = grid_top + row_tracks.offsets[g.r];
    double W = non_negative(col_tracks.offsets[g.c_end - 1] + col_tracks.sizes[g.c_end - 1] -
                            col_tracks.offsets[g.c]);
    double H = non_negative(row_tracks.offsets[g.r_end - 1] + row_tracks.sizes[g.r_end - 1] -
                            row_tracks.offsets[g.r]);
    layout.axes.push_back(place_cell(bands, x0, y0, W, H));
  }
  layout.suptitle = {m, m, inner_w, fig.suptitle_h};
  layout.legend = {m + inner_w - fig.legend_w, grid_top, fig.legend_w, row_area_h};
  return layout;
}

}  // namespace cv::layout
