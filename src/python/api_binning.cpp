#include "python/api_binning.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/data.h"

namespace cv::py {

namespace {

// Counts as a list of floats. Counts are whole numbers and mostly small: the float of each small
// count is made once and shared by every bin that holds it (floats are immutable).
PyObject* counts_to_py(const std::vector<double>& counts) {
  constexpr size_t kShared = 1024;
  std::array<Ref, kShared> shared;
  return to_py_list(counts, [&](double c) -> PyObject* {
    if (!(c >= 0 && c < double(kShared) && c == double(size_t(c)))) return PyFloat_FromDouble(c);
    Ref& slot = shared[size_t(c)];
    if (!slot) slot = Ref(PyFloat_FromDouble(c));
    return slot ? Py_NewRef(slot.get()) : nullptr;
  });
}

}  // namespace

CV_ENTRY(py_histogram) {
  static const Signature sig(HISTOGRAM);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View values;
    uint64_t bins = 0;
    std::optional<std::array<double, 2>> range;
    bool density;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values) || !a.convert(1, bins) ||
        !a.convert(2, range) || !a.convert(3, density)) {
      return nullptr;
    }
    // Per bin: an edge and a count natively and as Python floats in the two lists.
    const uint64_t nb = std::max<uint64_t>(bins, 1);
    if (!check_alloc("histogram", std::to_string(nb) + " x 1 bins", double(nb) * 80)) {
      return nullptr;
    }
    std::optional<std::pair<double, double>> bounds;
    if (range) bounds.emplace((*range)[0], (*range)[1]);
    auto h = released(
        [&] { return data::histogram(values.data(), values.size(), bins, bounds, density); });
    if (!h) return nullptr;
    Ref counts(counts_to_py(h->counts));
    if (!counts) return nullptr;
    return to_py_tuple(h->edges, counts.release());
  });
}

CV_ENTRY(py_hist2d) {
  static const Signature sig(HIST2D);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View xs, ys;
    data::Grid2d grid{};
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, xs) || !a.convert(1, ys) ||
        !a.convert(2, grid.nx) || !a.convert(3, grid.ny) || !a.convert(4, grid.xlo) ||
        !a.convert(5, grid.xhi) || !a.convert(6, grid.ylo) || !a.convert(7, grid.yhi)) {
      return nullptr;
    }
    if (Status bins = data::check_hist2d_bins(grid.nx, grid.ny); !bins)
      return raise(bins.failure());
    const std::string size = std::to_string(grid.nx) + " x " + std::to_string(grid.ny) + " bins";
    if (!check_alloc("hist2d", size, double(grid.nx) * double(grid.ny) * 8)) return nullptr;
    const size_t n = std::min(xs.size(), ys.size());
    auto counts = released([&] { return data::hist2d(xs.data(), ys.data(), n, grid); });
    if (!counts) return nullptr;
    return counts_to_py(*counts);
  });
}

CV_ENTRY(py_hexbin) {
  static const Signature sig(HEXBIN);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View xs, ys;
    uint64_t gridsize = 0;
    double xlo = 0, xhi = 0, ylo = 0, yhi = 0;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, xs) || !a.convert(1, ys) ||
        !a.convert(2, gridsize) || !a.convert(3, xlo) || !a.convert(4, xhi) || !a.convert(5, ylo) ||
        !a.convert(6, yhi)) {
      return nullptr;
    }
    // Per hexagon: its count and cell natively, and an (x, y, count) tuple of floats in the list.
    const data::HexGrid grid = data::hex_grid(gridsize);
    const std::string size = std::to_string(grid.nx) + " x " + std::to_string(grid.ny) + " bins";
    if (!check_alloc("hexbin", size, grid.hexagons() * 176)) return nullptr;
    const size_t n = std::min(xs.size(), ys.size());
    auto cells = released(
        [&] { return data::hexbin(xs.data(), ys.data(), n, gridsize, xlo, xhi, ylo, yhi); });
    if (!cells) return nullptr;
    return to_py_list(*cells,
                      [](const data::HexCell& c) { return to_py_tuple(c.x, c.y, c.count); });
  });
}

}  // namespace cv::py
