#include "data/binning.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include "data/alloc.h"
#include "data/ranges.h"
#include "parallel/parallel.h"

namespace cv::data {

namespace {

inline bool finite(double v) { return v - v == 0; }

// Bin index of a non-negative bin coordinate q, truncated and limited to `last`; NaN and negative
// values give 0. Callers only pass values inside the bounds, so truncation is the floor.
inline size_t bin_index(double q, size_t last, double last_d) {
  q = q >= 0 ? q : 0.0;
  return q < last_d ? size_t(q) : last;
}

// Values are binned in blocks: a branch-free pass computes the slots (a spare slot past the real
// bins takes whatever is not counted), then a second pass tallies them.
constexpr size_t kBlock = 512;

// Few bins tally into several interleaved copies so that runs of equal bins do not wait on each
// other's increments.
constexpr size_t kLaneBins = 4096;
constexpr size_t kLanes = 4;

// The bins of one histogram: values in [lo, top] go to floor((v - lo) / width), limited to the
// last bin; everything else to the spare slot past the bins.
struct Bins1d {
  double lo, top, width, last, spare;

  // Bin coordinates of m values, as doubles; callers truncate them. Two at a time in vector
  // registers, which the scalar tail computes the same way.
  inline void slots(const double* v, size_t m, double* out) const {
    using f64x2 = double __attribute__((vector_size(16)));
    const f64x2 zero = {}, lo_v = zero + lo, top_v = zero + top, last_v = zero + last,
                spare_v = zero + spare;
    size_t j = 0;
    for (; j + 2 <= m; j += 2) {
      f64x2 x;
      std::memcpy(&x, v + j, sizeof x);
      f64x2 q = (x - lo_v) / width;
      q = q >= zero ? q : zero;
      q = q < last_v ? q : last_v;
      const f64x2 slot = (lo_v <= x) & (x <= top_v) ? q : spare_v;
      std::memcpy(out + j, &slot, sizeof slot);
    }
    for (; j < m; ++j) {
      double q = (v[j] - lo) / width;
      q = q >= 0 ? q : 0.0;
      q = q < last ? q : last;
      out[j] = lo <= v[j] && v[j] <= top ? q : spare;
    }
  }
};

// Tallies values [begin, end) into Lanes interleaved copies of stride slots each.
template <size_t Lanes>
void tally_range(const Bins1d& bins, const double* values, size_t begin, size_t end, size_t stride,
                 double* tally) {
  double slots[kBlock];
  for (size_t start = begin; start < end; start += kBlock) {
    const size_t m = std::min(kBlock, end - start);
    bins.slots(values + start, m, slots);
    size_t j = 0;
    for (; j + Lanes <= m; j += Lanes) {
      for (size_t k = 0; k < Lanes; ++k) tally[k * stride + size_t(int64_t(slots[j + k]))] += 1.0;
    }
    for (; j < m; ++j) tally[size_t(int64_t(slots[j]))] += 1.0;
  }
}

// Values per pool task when counting in parallel.
constexpr size_t kValuesPerTask = size_t(1) << 18;

// The finite bounds of large arrays, scanned in pieces on the pool and merged in index order so
// that the first of equal extremes still wins.
std::optional<Bounds> data_range_parallel(const double* v, size_t n) {
  const size_t tasks = (n + kValuesPerTask - 1) / kValuesPerTask;
  if (tasks <= 1) return data_range(v, n);
  std::vector<std::optional<Bounds>> parts(tasks);
  parallel::for_each_index(tasks, [&](size_t t) {
    const size_t begin = t * kValuesPerTask;
    parts[t] = data_range(v + begin, std::min(n, begin + kValuesPerTask) - begin);
  });
  std::optional<Bounds> all;
  for (const auto& part : parts) {
    if (!part) continue;
    if (!all) {
      all = part;
      continue;
    }
    if (part->min < all->min) all->min = part->min;
    if (part->max > all->max) all->max = part->max;
  }
  return all;
}

}  // namespace

Result<Histogram> histogram(const double* values, size_t n, uint64_t bins,
                            std::optional<std::pair<double, double>> range, bool density) {
  const uint64_t nb = std::max<uint64_t>(bins, 1);
  const std::string what = "histogram: " + std::to_string(bins) + " bins";

  double lo = 0.0, hi = 1.0;
  if (range) {
    std::tie(lo, hi) = *range;
  } else if (auto found = data_range_parallel(values, n)) {
    lo = found->min;
    hi = found->max;
  }
  if (!finite(lo) || !finite(hi)) lo = 0.0, hi = 1.0;
  const double top = lo == hi ? lo + 1.0 : hi;
  const double width = (top - lo) / double(nb);

  auto edges = filled<double>(checked_mul_add(nb, 1, 1), 0.0, what);
  if (!edges) return edges.failure();
  double* e = edges->data();
  for (uint64_t i = 0; i <= nb; ++i) e[i] = double(i) * width + lo;

  // Large inputs are counted in pieces, each into tallies of its own (when those stay small
  // beside the data); the pieces' counts are whole numbers, so their sum is exact in any order.
  const size_t lanes = nb <= kLaneBins ? kLanes : 1;
  const size_t stride = size_t(nb) + 1;  // the spare slot of each lane
  size_t pieces = (n + kValuesPerTask - 1) / kValuesPerTask;
  if (pieces < 2 || stride * lanes * pieces > n) pieces = 1;
  const auto per_piece = checked_mul_add(stride, lanes, 0);
  auto tally =
      filled<double>(per_piece ? checked_mul_add(*per_piece, pieces, 0) : per_piece, 0.0, what);
  if (!tally) return tally.failure();
  const Bins1d layout{lo, top, width, double(nb - 1), double(nb)};
  const size_t piece_size = size_t(*per_piece);
  parallel::for_each_index(pieces, [&](size_t p) {
    const size_t begin = p * kValuesPerTask;
    const size_t end = pieces == 1 ? n : std::min(n, begin + kValuesPerTask);
    double* piece = tally->data() + p * piece_size;
    if (lanes == kLanes) {
      tally_range<kLanes>(layout, values, begin, end, stride, piece);
    } else {
      tally_range<1>(layout, values, begin, end, stride, piece);
    }
  });
  // Fold pieces and lanes onto the first lane of the first piece.
  double* t = tally->data();
  for (size_t k = 1; k < pieces * lanes; ++k) {
    for (size_t i = 0; i < stride; ++i) t[i] += t[k * stride + i];
  }

  Histogram out;
  out.edges = std::move(edges.value());
  const double total = double(n) - t[nb];
  if (pieces * lanes == 1) {
    tally->pop_back();
    out.counts = std::move(tally.value());
  } else {
    out.counts.assign(t, t + nb);
  }
  const double scale = width * total;
  if (density && scale != 0) {
    for (double& c : out.counts) c /= scale;
  }
  return out;
}

std::optional<Failure> hist2d_bins_error(uint64_t nx, uint64_t ny) {
  if (nx == 0 || ny == 0) {
    return value_error("hist2d needs at least one bin on each axis; got nx=0 or ny=0");
  }
  return std::nullopt;
}

Result<std::vector<double>> hist2d(const double* xs, const double* ys, size_t n, const Grid2d& g) {
  if (auto error = hist2d_bins_error(g.nx, g.ny)) return *error;
  const std::string what =
      "hist2d: " + std::to_string(g.nx) + " x " + std::to_string(g.ny) + " bins";
  const auto cells = checked_mul_add(g.nx, g.ny, 0);
  // One spare slot past the grid takes the points that are not counted.
  auto counts = filled<double>(cells ? checked_mul_add(*cells, 1, 1) : cells, 0.0, what);
  if (!counts) return counts.failure();

  const double dx = g.xlo < g.xhi ? g.xhi - g.xlo : 1.0;
  const double dy = g.ylo < g.yhi ? g.yhi - g.ylo : 1.0;
  const double fnx = double(g.nx), fny = double(g.ny);
  const size_t xlast = size_t(g.nx) - 1, ylast = size_t(g.ny) - 1;
  const double xlast_d = double(xlast), ylast_d = double(ylast);
  const size_t nx = size_t(g.nx), spare = size_t(*cells);
  double* c = counts->data();
  size_t slots[kBlock];
  for (size_t start = 0; start < n; start += kBlock) {
    const size_t m = std::min(kBlock, n - start);
    const double* x = xs + start;
    const double* y = ys + start;
    for (size_t j = 0; j < m; ++j) {
      const bool counted = finite(x[j]) && finite(y[j]) && g.xlo <= x[j] && x[j] <= g.xhi &&
                           g.ylo <= y[j] && y[j] <= g.yhi;
      const size_t ix = bin_index((x[j] - g.xlo) / dx * fnx, xlast, xlast_d);
      const size_t iy = bin_index((y[j] - g.ylo) / dy * fny, ylast, ylast_d);
      slots[j] = counted ? ix + nx * iy : spare;
    }
    for (size_t j = 0; j < m; ++j) c[slots[j]] += 1.0;
  }
  counts->pop_back();
  return counts;
}

namespace {

// The extent along one axis: the ordered bounds, widened by 10% each way when they coincide (or
// are NaN), and [-0.1, 0.1] when both are zero.
std::pair<double, double> hex_extent(double a, double b) {
  double lo = b < a ? b : a;
  double hi = b > a ? b : a;
  if (hi > lo) return {lo, hi};
  if (lo == 0 && hi == 0) return {-0.1, 0.1};
  return {lo - std::fabs(lo) * 0.1, hi + std::fabs(hi) * 0.1};
}

}  // namespace

Result<std::vector<HexCell>> hexbin(const double* xs, const double* ys, size_t n, uint64_t gridsize,
                                    double xlo, double xhi, double ylo, double yhi) {
  const uint64_t nx = std::max<uint64_t>(gridsize, 1);
  const double ny_f = std::floor(double(nx) / 1.7320508075688772);
  // Saturating conversion; ny is below nx, so it always fits.
  const uint64_t ny = std::max<uint64_t>(ny_f >= 1 ? uint64_t(ny_f) : 0, 1);
  const std::string what = "hexbin: gridsize " + std::to_string(gridsize);

  auto [xmin, xmax] = hex_extent(xlo, xhi);
  auto [ymin, ymax] = hex_extent(ylo, yhi);
  const double pad = (xmax - xmin) * 1e-9;
  xmin -= pad;
  xmax += pad;
  const double sx = (xmax - xmin) / double(nx);
  const double sy = (ymax - ymin) / double(ny);

  // nx + 1 and ny + 1 cannot wrap: both are below 2^64 - 1 here unless nx is the maximum itself.
  const auto cells1 = nx == UINT64_MAX ? std::nullopt : checked_mul_add(nx + 1, ny + 1, 0);
  const auto cells2 = checked_mul_add(nx, ny, 0);
  const auto cells = cells1 && cells2 ? checked_mul_add(*cells1, 1, *cells2) : std::nullopt;
  auto counts = filled<double>(cells, 0.0, what);
  if (!counts) return counts.failure();
  auto out = filled<HexCell>(cells, HexCell{0, 0, 0}, what);
  if (!out) return out.failure();
  double* lattice1 = counts->data();
  double* lattice2 = lattice1 + *cells1;

  const double cols1 = double(nx + 1), rows1 = double(ny + 1);
  const double cols2 = double(nx), rows2 = double(ny);
  for (size_t i = 0; i < n; ++i) {
    const double x = xs[i], y = ys[i];
    if (!finite(x) || !finite(y)) continue;
    const double u = (x - xmin) / sx, w = (y - ymin) / sy;
    const double i1 = std::round(u), j1 = std::round(w);
    const double i2 = std::floor(u), j2 = std::floor(w);
    const double d1 = (u - i1) * (u - i1) + 3 * ((w - j1) * (w - j1));
    const double d2 = (u - i2 - 0.5) * (u - i2 - 0.5) + 3 * ((w - j2 - 0.5) * (w - j2 - 0.5));
    if (d2 >= d1) {
      if (i1 >= 0 && i1 < cols1 && j1 >= 0 && j1 < rows1) {
        lattice1[size_t(i1) * size_t(ny + 1) + size_t(j1)] += 1;
      }
    } else if (i2 >= 0 && i2 < cols2 && j2 >= 0 && j2 < rows2) {
      lattice2[size_t(i2) * size_t(ny) + size_t(j2)] += 1;
    }
  }

  HexCell* cell = out->data();
  for (uint64_t r = 0; r <= ny; ++r) {
    for (uint64_t c = 0; c <= nx; ++c) {
      *cell++ = {double(c) * sx + xmin, double(r) * sy + ymin, lattice1[c * (ny + 1) + r]};
    }
  }
  for (uint64_t r = 0; r < ny; ++r) {
    for (uint64_t c = 0; c < nx; ++c) {
      *cell++ = {(double(c) + 0.5) * sx + xmin, (double(r) + 0.5) * sy + ymin,
                 lattice2[c * ny + r]};
    }
  }
  return out;
}

}  // namespace cv::data
