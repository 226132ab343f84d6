/*
 * Checks the figure layout code. tracks splits a length into gapped tracks, using ratios when they
 * are usable. solve_layout places each axes cell with its plot and band rectangles, plus the
 * suptitle and legend bands. The expected rectangles are worked by hand from a 5-unit margin
 * around the figure, the gaps and the band sizes. Bad ratios, zero counts, out-of-range spans and
 * figures that are too small or NaN must still give clamped rectangles.
 */
#include "layout/figure_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "layout/tracks.h"

namespace cv::layout {

// Found by argument-dependent lookup, so failures print rectangles readably.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

TEST(Tracks, RatiosSplitTheLengthLeftAfterTheGaps) {
  // 400 minus one gap of 10 leaves 390, which a 1:3 split turns into 97.5 and 292.5. The second
  // track starts at 97.5 + 10 = 107.5.
  Tracks t = tracks(2, std::vector<double>{1, 3}, 400, 10);
  EXPECT_EQ(t.sizes, (std::vector<double>{97.5, 292.5}));
  EXPECT_EQ(t.offsets, (std::vector<double>{0, 107.5}));
}

TEST(Tracks, UnusableRatiosGiveEqualTracks) {
  // Ratios of the wrong length, or with a zero, negative, NaN or infinite entry, give equal
  // tracks: (320 − 2 · 10) / 3 = 100.
  const std::vector<std::optional<std::vector<double>>> cases = {
      std::nullopt,
      std::vector<double>{1, 2},
      std::vector<double>{1, 2, 3, 4},
      std::vector<double>{1, 0, 2},
      std::vector<double>{1, -1, 2},
      std::vector<double>{1, NaN, 2},
      std::vector<double>{1, Inf, 2},
  };
  for (const auto& ratios : cases) {
    Tracks t = tracks(3, ratios, 320, 10);
    EXPECT_EQ(t.sizes, (std::vector<double>{100, 100, 100}));
    EXPECT_EQ(t.offsets, (std::vector<double>{0, 110, 220}));
  }
}

TEST(Tracks, GapsWiderThanTheLengthLeaveZeroSizedTracks) {
  // Two gaps already take more than the length, or the length is NaN, so every size is 0. The
  // offsets still step by the gap.
  for (double avail : {15.0, -5.0, NaN}) {
    Tracks t = tracks(3, std::nullopt, avail, 10);
    EXPECT_EQ(t.sizes, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(t.offsets, (std::vector<double>{0, 10, 20}));
  }
}

// One cell with every band set, checked rectangle by rectangle.
FigureSpec single_cell(double cbar_h) {
  FigureSpec fig;
  fig.width = 400;
  fig.height = 300;
  fig.cells = {CellBands{10, 12, 14, 8, 20, 15, cbar_h, 30, 5}};
  return fig;
}

TEST(SolveLayout, PlacesEveryBandAroundThePlot) {
  Layout l = solve_layout(single_cell(0));
  ASSERT_EQ(l.axes.size(), 1u);
  const AxesLayout& a = l.axes[0];
  // The cell is the 400 × 300 figure minus the 5-unit margin on each side.
  EXPECT_EQ(a.cell, (Rect{5, 5, 390, 290}));
  // Left edge: ylabel 14, then max(y ticks 20, left minimum 30).
  EXPECT_EQ(a.plot, (Rect{49, 15, 326, 260}));
  EXPECT_EQ(a.title, (Rect{5, 5, 390, 10}));
  EXPECT_EQ(a.ylabel, (Rect{5, 5, 14, 290}));
  // The y ticks start after the ylabel at x 19 and are only 20 wide. The plot begins at 49 because
  // the left minimum of 30 is the larger of the two.
  EXPECT_EQ(a.y_tick, (Rect{19, 15, 20, 260}));
  EXPECT_EQ(a.x_tick, (Rect{49, 275, 326, 8}));
  EXPECT_EQ(a.xlabel, (Rect{49, 283, 326, 12}));
  // The vertical colour bar takes the cell's right 15 units (395 − 15 = 380) over the cell's full
  // height.
  EXPECT_EQ(a.cbar, (Rect{380, 5, 15, 290}));
  EXPECT_EQ(l.suptitle, (Rect{5, 5, 390, 0}));
  // With no suptitle and no legend, these bands have zero height and zero width at the edges of
  // the area.
  EXPECT_EQ(l.legend, (Rect{395, 5, 0, 290}));
}

TEST(SolveLayout, HorizontalColorbarReplacesTheVerticalOneButBothNarrowThePlot) {
  // A horizontal bar 6 high sits at the cell's bottom (295 − 6 = 289), under the plot's width. The
  // plot loses 6 in height and keeps the width it had with the vertical bar.
  const AxesLayout a = solve_layout(single_cell(6)).axes.at(0);
  EXPECT_EQ(a.plot, (Rect{49, 15, 326, 254}));
  EXPECT_EQ(a.cbar, (Rect{49, 289, 326, 6}));
}

FigureSpec grid_2x3() {
  FigureSpec fig;
  fig.width = 500;
  fig.height = 400;
  fig.nrows = 2;
  fig.ncols = 3;
  fig.wspace = 10;
  fig.hspace = 20;
  fig.suptitle_h = 30;
  fig.legend_w = 50;
  return fig;
}

// Columns: 440 of area, 420 after gaps -> 140 each at 0, 150, 300 (from x = 5).
// Rows: 360 of area, 340 after the gap -> 170 each at 0, 190 (from y = 35).
TEST(SolveLayout, GridSlotsRowByRowWithFigureBands) {
  // The 30-unit suptitle moves the grid down to y 35, and the 50-unit legend takes the right of
  // the 490-unit area.
  Layout l = solve_layout(grid_2x3());
  ASSERT_EQ(l.axes.size(), 6u);
  EXPECT_EQ(l.axes[0].cell, (Rect{5, 35, 140, 170}));
  EXPECT_EQ(l.axes[2].cell, (Rect{305, 35, 140, 170}));
  EXPECT_EQ(l.axes[4].cell, (Rect{155, 225, 140, 170}));
  EXPECT_EQ(l.suptitle, (Rect{5, 5, 490, 30}));
  // The legend runs below the suptitle at x 495 − 50 = 445, over the remaining height of 360.
  EXPECT_EQ(l.legend, (Rect{445, 35, 50, 360}));
}

TEST(SolveLayout, SpansAreClampedIntoTheGridAndCoverTheGaps) {
  // Each span is {row, column, rows, columns}, as the expected cells show. SIZE_MAX everywhere
  // checks that adding the start and the count cannot wrap around.
  constexpr size_t Big = SIZE_MAX;
  struct Case {
    Span span;
    Rect cell;
  };
  const Case cases[] = {
      {{0, 0, 2, 3}, {5, 35, 440, 360}},             // the whole grid, gaps included
      {{0, 1, 0, 0}, {155, 35, 140, 170}},           // zero spans cover one track
      {{5, 7, 1, 1}, {305, 225, 140, 170}},          // past the end: moved onto the last track
      {{1, 1, 5, 5}, {155, 225, 290, 170}},          // running past the grid: cut at its edge
      {{Big, Big, Big, Big}, {305, 225, 140, 170}},  // no wrap-around in the sums
  };
  FigureSpec fig = grid_2x3();
  // An engaged but initially empty list means one axes per listed span, in list order, instead of
  // one per grid slot.
  fig.spans.emplace();
  for (const Case& c : cases) fig.spans->push_back(c.span);
  Layout l = solve_layout(fig);
  ASSERT_EQ(l.axes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(l.axes[i].cell, cases[i].cell) << i;
}

TEST(SolveLayout, EmptySpanListGivesNoAxesButTheFigureBands) {
  FigureSpec fig = grid_2x3();
  fig.spans.emplace();
  Layout l = solve_layout(fig);
  // No spans give no axes, but the legend band is still placed.
  EXPECT_TRUE(l.axes.empty());
  EXPECT_EQ(l.legend, (Rect{445, 35, 50, 360}));
}

TEST(SolveLayout, ZeroRowsOrColumnsCountAsOne) {
  // Zero rows or columns count as one, giving a single cell of 100 − 10 by 80 − 10.
  for (auto [rows, cols] : {std::pair<size_t, size_t>{0, 0}, {0, 1}, {1, 0}}) {
    FigureSpec fig;
    fig.width = 100;
    fig.height = 80;
    fig.nrows = rows;
    fig.ncols = cols;
    Layout l = solve_layout(fig);
    ASSERT_EQ(l.axes.size(), 1u);
    EXPECT_EQ(l.axes[0].cell, (Rect{5, 5, 90, 70}));
  }
}

TEST(SolveLayout, CellsWithoutBandsGetTheirWholeCellAsPlot) {
  FigureSpec fig = grid_2x3();
  // Only the first cell is given bands. The other five of the six axes have none, so their plot is
  // the whole cell.
  fig.cells = {CellBands{10, 0, 0, 0, 0, 0, 0, 0, 0}};
  Layout l = solve_layout(fig);
  EXPECT_NE(l.axes[0].plot, l.axes[0].cell);
  for (size_t i = 1; i < l.axes.size(); ++i) EXPECT_EQ(l.axes[i].plot, l.axes[i].cell);
}

TEST(SolveLayout, FigureTooSmallCollapsesToEmptyRectangles) {
  // A width of 6 leaves 6 − 10 < 0 for the area, and NaN behaves the same. The width clamps to 0,
  // while the legend keeps its 20 and is placed at 5 − 20 = −15.
  for (double width : {6.0, NaN}) {
    FigureSpec fig;
    fig.width = width;
    fig.height = 100;
    fig.legend_w = 20;
    fig.cells = {CellBands{10, 12, 14, 8, 20, 15, 0, 30, 5}};
    Layout l = solve_layout(fig);
    EXPECT_EQ(l.axes[0].cell, (Rect{5, 5, 0, 90}));
    EXPECT_EQ(l.axes[0].plot.w, 0.0);
    EXPECT_EQ(l.suptitle, (Rect{5, 5, 0, 0}));
    EXPECT_EQ(l.legend, (Rect{-15, 5, 20, 90}));
  }
}

}  // namespace
}  // namespace cv::layout
