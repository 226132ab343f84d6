// Counting kernels: equal-width 1D histograms, rectangular 2D histograms and hexagonal binning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/result.h"

namespace cv::data {

struct Histogram {
  std::vector<double> edges;   // bins' + 1 values
  std::vector<double> counts;  // bins' values (densities when asked for)
};

// Equal-width histogram; bins 0 counts as 1. Without a (finite) range the finite data bounds are
// used, or [0, 1] when there are none. Fails only when the arrays cannot be allocated.
Result<Histogram> histogram(const double* values, size_t n, uint64_t bins,
                            std::optional<std::pair<double, double>> range, bool density);

struct Grid2d {
  uint64_t nx, ny;
  double xlo, xhi, ylo, yhi;
};

// The ValueError for a grid with no bins on an axis.
Status check_hist2d_bins(uint64_t nx, uint64_t ny);
// Counts of the points inside the (inclusive) bounds; bin (ix, iy) is at ix + nx * iy.
Result<std::vector<double>> hist2d(const double* xs, const double* ys, size_t n,
                                   const Grid2d& grid);

// The lattice size of a hexbin grid: nx = max(gridsize, 1) columns, ny = max(floor(nx / sqrt 3), 1)
// rows; (nx + 1)(ny + 1) + nx * ny hexagons in all (as a double, so that no size wraps).
struct HexGrid {
  uint64_t nx, ny;
  double hexagons() const { return double(nx + 1) * double(ny + 1) + double(nx) * double(ny); }
};
HexGrid hex_grid(uint64_t gridsize);

struct HexCell {
  double x, y, count;
};

// Counts on two interleaved lattices, every centre listed (empty ones too): lattice 1 row by row,
// then lattice 2 row by row.
Result<std::vector<HexCell>> hexbin(const double* xs, const double* ys, size_t n, uint64_t gridsize,
                                    double xlo, double xhi, double ylo, double yhi);

}  // namespace cv::data
