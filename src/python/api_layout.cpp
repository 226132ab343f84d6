/*
 * Python entry points for axis ticks and figure layout. Both bind and convert their arguments,
 * estimate the memory the result will take, and ask check_alloc before computing anything. They
 * then run the layout code inside guarded and convert its output to Python objects.
 */
#include "python/api_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/layout.h"

namespace cv::py {

CV_ENTRY(py_nice_ticks) {
  static const Signature sig(NICE_TICKS);
  BoundArgs a;
  double vmin = 0, vmax = 0;
  uint64_t max_ticks;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, vmin) || !a.convert(1, vmax) ||
      !a.convert(2, max_ticks)) {
    return nullptr;
  }
  // A tick costs about 200 bytes by the time it is a Python (float, str) tuple in the list.
  const uint64_t count = layout::nice_tick_count(vmin, vmax, max_ticks);
  // Counts at or above layout::MAX_TICK_COUNT skip the check. A count of 7 ticks is estimated at
  // 1400 bytes.
  if (count < layout::MAX_TICK_COUNT &&
      !check_alloc("nice_ticks", std::to_string(count) + " ticks", double(count) * 200)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    std::vector<layout::Tick> ticks = layout::nice_ticks(vmin, vmax, max_ticks);
    return to_py_list(ticks, [](const layout::Tick& t) { return to_py_tuple(t.value, t.label); });
  });
}

CV_ENTRY(py_solve_layout) {
  static const Signature sig(SOLVE_LAYOUT);
  BoundArgs a;
  layout::FigureSpec fig;
  uint64_t nrows = 0, ncols = 0;
  std::vector<std::array<double, 9>> cells;
  std::optional<std::vector<std::array<uint64_t, 4>>> spans;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, fig.width) || !a.convert(1, fig.height) ||
      !a.convert(2, nrows) || !a.convert(3, ncols) || !a.convert(4, cells) ||
      !a.convert(5, fig.outer_margin) || !a.convert(6, fig.hspace) || !a.convert(7, fig.wspace) ||
      !a.convert(8, fig.suptitle_h) || !a.convert(9, fig.legend_w) || !a.convert(10, spans) ||
      !a.convert(11, fig.width_ratios) || !a.convert(12, fig.height_ratios)) {
    return nullptr;
  }
  // Three floats per track; about 600 bytes per placed cell (its rectangles natively and as a
  // Python AxesLayout). Spans place one cell each, and those the caller has already built.
  const double rows = double(std::max<uint64_t>(nrows, 1)),
               cols = double(std::max<uint64_t>(ncols, 1));
  // When spans are given, no per-cell cost is counted.
  const double placed = spans ? 0.0 : rows * cols;
  const std::string grid = std::to_string(std::max<uint64_t>(nrows, 1)) + " x " +
                           std::to_string(std::max<uint64_t>(ncols, 1)) + " cells";
  // For nrows = 2, ncols = 3 and no spans: 24 * (2 + 3) + 600 * 6 = 3720 bytes, labelled "2 x 3
  // cells".
  if (!check_alloc("solve_layout", grid, 24 * (rows + cols) + 600 * placed)) return nullptr;
  return guarded([&]() -> PyObject* {
    fig.nrows = size_t(nrows);
    fig.ncols = size_t(ncols);
    fig.cells.reserve(cells.size());
    // Each 9-float tuple becomes a CellBands in the order given, which keeps its row-major or
    // spans-parallel pairing.
    for (const auto& bands : cells) fig.cells.push_back(layout::CellBands::from_array(bands));
    if (spans) {
      fig.spans.emplace();
      fig.spans->reserve(spans->size());
      // Each span is copied field by field as row, col, rowspan, colspan.
      for (const auto& s : *spans) fig.spans->push_back({s[0], s[1], s[2], s[3]});
    }
    return layout_to_py(layout::solve_layout(fig));
  });
}

}  // namespace cv::py
