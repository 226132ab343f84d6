#include "data/binning.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include "data/alloc.h"
#include "data/edge_bins.h"
#include "data/ranges.h"
#include "parallel/parallel.h"

namespace cv::data {

namespace {

inline bool finite(double v) { return v - v == 0; }

// Values are binned in blocks: one pass computes the slots (a spare slot past the real bins takes
// whatever is not counted), a second tallies them.
constexpr size_t kBlock = 512;

// Few bins tally into several interleaved copies so that runs of equal bins do not wait on each
// other's increments.
constexpr size_t kLaneBins = 4096;
constexpr size_t kLanes = 4;

// The slots of m values: the bin of each value in [lo, top], the spare slot for anything else
// (NaN and infinities included). Each value is read once, so a buffer that changes meanwhile
// still gives slots inside the tally.
inline void bin_slots(const EdgeBins& bins, double top, const double* v, size_t m, uint32_t* out) {
  const uint32_t spare = uint32_t(bins.n);
  size_t j = 0;
  if (bins.pairs_apply()) {
    const __m128d lo = _mm_set1_pd(bins.lo), hi = _mm_set1_pd(top);
    const __m128i other = _mm_set1_epi32(int32_t(spare));
    for (; j + 2 <= m; j += 2) {
      const __m128d x = _mm_loadu_pd(v + j);
      const __m128d in = _mm_and_pd(_mm_cmple_pd(lo, x), _mm_cmple_pd(x, hi));
      const __m128i take = _mm_shuffle_epi32(_mm_castpd_si128(in), 0x08);  // lanes to 32 bits
      const __m128i slot =
          _mm_or_si128(_mm_and_si128(take, bins.pairs(x, in)), _mm_andnot_si128(take, other));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), slot);
    }
  }
  for (; j < m; ++j) {
    const double x = v[j];
    out[j] = bins.lo <= x && x <= top ? uint32_t(bins(x)) : spare;
  }
}

// Tallies values [begin, end) into Lanes interleaved copies of stride slots each; bins number
// fewer than 2^32 here.
template <size_t Lanes>
void tally_range(const EdgeBins& bins, double top, const double* values, size_t begin, size_t end,
                 size_t stride, double* tally) {
  uint32_t slots[kBlock];
  for (size_t start = begin; start < end; start += kBlock) {
    const size_t m = std::min(kBlock, end - start);
    bin_slots(bins, top, values + start, m, slots);
    size_t j = 0;
    for (; j + Lanes <= m; j += Lanes) {
      for (size_t k = 0; k < Lanes; ++k) tally[k * stride + slots[j + k]] += 1.0;
    }
    for (; j < m; ++j) tally[slots[j]] += 1.0;
  }
}

// The same for bin counts of 2^32 and more (far past any allocation, but counted correctly).
void tally_range_wide(const EdgeBins& bins, double top, const double* values, size_t begin,
                      size_t end, double* tally) {
  for (size_t i = begin; i < end; ++i) {
    const double x = values[i];
    tally[bins.lo <= x && x <= top ? bins(x) : bins.n] += 1.0;
  }
}

// The slots of m points of a 2D grid, as doubles: ix + nx * iy for the points counted, the spare
// slot for the others.
inline void grid_slots(const EdgeBins& xbins, const EdgeBins& ybins, const Grid2d& g,
                       const double* xs, const double* ys, size_t m, double* out) {
  const double nx = double(g.nx), spare = double(g.nx) * double(g.ny);
  size_t j = 0;
  if (xbins.pairs_apply() && ybins.pairs_apply()) {
    const __m128d zero = _mm_setzero_pd(), other = _mm_set1_pd(spare), nx2 = _mm_set1_pd(nx);
    const __m128d xlo = _mm_set1_pd(g.xlo), xhi = _mm_set1_pd(g.xhi);
    const __m128d ylo = _mm_set1_pd(g.ylo), yhi = _mm_set1_pd(g.yhi);
    for (; j + 2 <= m; j += 2) {
      const __m128d x = _mm_loadu_pd(xs + j), y = _mm_loadu_pd(ys + j);
      const __m128d finite =
          _mm_and_pd(_mm_cmpeq_pd(_mm_sub_pd(x, x), zero), _mm_cmpeq_pd(_mm_sub_pd(y, y), zero));
      const __m128d in =
          _mm_and_pd(finite, _mm_and_pd(_mm_and_pd(_mm_cmple_pd(xlo, x), _mm_cmple_pd(x, xhi)),
                                        _mm_and_pd(_mm_cmple_pd(ylo, y), _mm_cmple_pd(y, yhi))));
      const __m128d slot = _mm_add_pd(_mm_cvtepi32_pd(xbins.pairs(x, in)),
                                      _mm_mul_pd(nx2, _mm_cvtepi32_pd(ybins.pairs(y, in))));
      _mm_storeu_pd(out + j, _mm_or_pd(_mm_and_pd(in, slot), _mm_andnot_pd(in, other)));
    }
  }
  for (; j < m; ++j) {
    const double x = xs[j], y = ys[j];
    const bool counted =
        finite(x) && finite(y) && g.xlo <= x && x <= g.xhi && g.ylo <= y && y <= g.yhi;
    out[j] = counted ? double(xbins(x)) + nx * double(ybins(y)) : spare;
  }
}

// Values per pool task when counting in parallel.
constexpr size_t kValuesPerTask = size_t(1) << 18;

// Values per chunk that a counting share claims at a time.
constexpr size_t kCountChunk = size_t(1) << 15;

// Counts n values in `shares` tallies, each share claiming chunks until none is left:
// count(share, begin, end). A share whose thread is held up (a busy machine) leaves the
// remaining chunks to the others instead of making them wait; the counts are whole numbers, so
// their sum is exact however the chunks fell.
template <typename Count>
void count_in_shares(size_t n, size_t shares, Count&& count) {
  const size_t chunks = (n + kCountChunk - 1) / kCountChunk;
  std::atomic<size_t> next{0};
  parallel::for_each_index(shares, [&](size_t share) {
    for (size_t c; (c = next.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
      count(share, c * kCountChunk, std::min(n, (c + 1) * kCountChunk));
    }
  });
}

// Values per worker below which one thread counts alone: waking the pool costs more than it
// saves (measured on a busy two-core machine, where a woken worker may wait for its core).
constexpr size_t kValuesPerShare = size_t(1) << 20;

// How many tallies of `tally_size` slots to count n values into: one per worker when each gets
// plenty of values and the tallies stay small beside them, else one.
size_t count_shares(size_t n, size_t tally_size) {
  const size_t workers = std::max<size_t>(parallel::worker_count(), 1);
  if (n < 2 * kValuesPerShare || tally_size > n / (4 * workers)) return 1;
  return std::min(workers, n / kValuesPerShare);
}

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

  auto edges = filled<double>(checked_add(nb, 1), 0.0, what);
  if (!edges) return edges.failure();
  double* e = edges->data();
  for (uint64_t i = 0; i <= nb; ++i) e[i] = double(i) * width + lo;

  // Large inputs are counted by several shares, each into tallies of its own.
  const size_t lanes = nb <= kLaneBins ? kLanes : 1;
  const size_t stride = size_t(nb) + 1;  // the spare slot of each lane
  const auto per_piece = checked_mul(stride, lanes);
  const size_t pieces = per_piece ? count_shares(n, size_t(*per_piece)) : 1;
  auto tally =
      filled<double>(per_piece ? checked_mul(*per_piece, pieces) : per_piece, 0.0, what);
  if (!tally) return tally.failure();
  const EdgeBins layout(lo, top, nb);
  const size_t piece_size = size_t(*per_piece);
  count_in_shares(n, pieces, [&](size_t p, size_t begin, size_t end) {
    double* piece = tally->data() + p * piece_size;
    if (nb >= (uint64_t(1) << 32)) {
      tally_range_wide(layout, top, values, begin, end, piece);
    } else if (lanes == kLanes) {
      tally_range<kLanes>(layout, top, values, begin, end, stride, piece);
    } else {
      tally_range<1>(layout, top, values, begin, end, stride, piece);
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

Status check_hist2d_bins(uint64_t nx, uint64_t ny) {
  if (nx == 0 || ny == 0) {
    return value_error("hist2d needs at least one bin on each axis; got nx=0 or ny=0");
  }
  return {};
}

Result<std::vector<double>> hist2d(const double* xs, const double* ys, size_t n, const Grid2d& g) {
  if (Status bins = check_hist2d_bins(g.nx, g.ny); !bins) return bins.failure();
  const std::string what =
      "hist2d: " + std::to_string(g.nx) + " x " + std::to_string(g.ny) + " bins";
  const auto cells = checked_mul(g.nx, g.ny);
  if (!cells) return cannot_allocate(what);
  // Each share of the points counts into a grid of its own (plus a spare slot for the points not
  // counted) when those grids stay small beside the data.
  const size_t stride = size_t(*cells) + 1;
  const size_t pieces = count_shares(n, stride);
  auto counts = filled<double>(checked_mul(stride, pieces), 0.0, what);
  if (!counts) return counts.failure();

  const double xtop = g.xlo < g.xhi ? g.xhi : g.xlo + 1.0;
  const double ytop = g.ylo < g.yhi ? g.yhi : g.ylo + 1.0;
  const EdgeBins xbins(g.xlo, xtop, g.nx), ybins(g.ylo, ytop, g.ny);
  const size_t spare = size_t(*cells);
  count_in_shares(n, pieces, [&](size_t p, size_t first, size_t last) {
    double* c = counts->data() + p * stride;
    double slots[kBlock];
    for (size_t start = first; start < last; start += kBlock) {
      const size_t m = std::min(kBlock, last - start);
      grid_slots(xbins, ybins, g, xs + start, ys + start, m, slots);
      for (size_t j = 0; j < m; ++j) c[size_t(int64_t(slots[j]))] += 1.0;
    }
  });
  double* c = counts->data();
  for (size_t p = 1; p < pieces; ++p) {
    for (size_t i = 0; i < spare; ++i) c[i] += c[p * stride + i];
  }
  counts->resize(spare);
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

HexGrid hex_grid(uint64_t gridsize) {
  const uint64_t nx = std::max<uint64_t>(gridsize, 1);
  const double ny_f = std::floor(double(nx) / 1.7320508075688772);
  // Saturating conversion; ny is below nx, so it always fits.
  return {nx, std::max<uint64_t>(ny_f >= 1 ? uint64_t(ny_f) : 0, 1)};
}

Result<std::vector<HexCell>> hexbin(const double* xs, const double* ys, size_t n, uint64_t gridsize,
                                    double xlo, double xhi, double ylo, double yhi) {
  const auto [nx, ny] = hex_grid(gridsize);
  const std::string what = "hexbin: gridsize " + std::to_string(gridsize);

  auto [xmin, xmax] = hex_extent(xlo, xhi);
  auto [ymin, ymax] = hex_extent(ylo, yhi);
  const double pad = (xmax - xmin) * 1e-9;
  xmin -= pad;
  xmax += pad;
  const double sx = (xmax - xmin) / double(nx);
  const double sy = (ymax - ymin) / double(ny);

  // nx + 1 and ny + 1 cannot wrap: both are below 2^64 - 1 here unless nx is the maximum itself.
  const auto cells1 = nx == UINT64_MAX ? std::nullopt : checked_mul(nx + 1, ny + 1);
  const auto cells2 = checked_mul(nx, ny);
  const auto cells = cells1 && cells2 ? checked_add(*cells1, *cells2) : std::nullopt;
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
