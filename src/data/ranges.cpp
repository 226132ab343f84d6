#include "data/ranges.h"

#include <cmath>
#include <limits>

namespace cv::data {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The running scan: the first of equal values stays, so -0.0 and 0.0 keep their order.
struct Scan {
  double lo = kInf, hi = -kInf;
  bool any = false;
  void take(double v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
    any = true;
  }
  std::optional<Bounds> result() const {
    if (!any) return std::nullopt;
    return Bounds{lo, hi};
  }
};

// Finite test that vectorises: x - x is 0 for finite x and NaN for NaN and infinities.
inline bool finite(double v) { return v - v == 0; }

}  // namespace

std::optional<Bounds> data_range(const double* v, size_t n) {
  // Four independent lanes keep the loop free of a single dependency chain. Lanes see disjoint
  // subsequences, so which of two equal extremes wins can differ from a strict scan only for -0.0
  // versus 0.0; a zero extreme is therefore settled by a strict scan.
  double lo[4] = {kInf, kInf, kInf, kInf}, hi[4] = {-kInf, -kInf, -kInf, -kInf};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    for (int k = 0; k < 4; ++k) {
      double x = v[i + k];
      bool ok = finite(x);
      lo[k] = (ok && x < lo[k]) ? x : lo[k];
      hi[k] = (ok && x > hi[k]) ? x : hi[k];
    }
  }
  Scan scan;
  for (int k = 0; k < 4; ++k) {
    if (lo[k] <= hi[k]) {
      scan.any = true;
      if (lo[k] < scan.lo) scan.lo = lo[k];
      if (hi[k] > scan.hi) scan.hi = hi[k];
    }
  }
  for (; i < n; ++i) {
    if (finite(v[i])) scan.take(v[i]);
  }
  if (scan.any && (scan.lo == 0 || scan.hi == 0)) {
    Scan strict;
    for (size_t j = 0; j < n; ++j) {
      if (finite(v[j])) strict.take(v[j]);
    }
    return strict.result();
  }
  return scan.result();
}

std::optional<Bounds> positive_range(const double* v, size_t n) {
  Scan scan;
  for (size_t i = 0; i < n; ++i) {
    if (finite(v[i]) && v[i] > 0) scan.take(v[i]);
  }
  return scan.result();
}

std::optional<std::pair<Bounds, Bounds>> paired_range(const double* xs, const double* ys,
                                                      size_t n) {
  Scan x, y;
  for (size_t i = 0; i < n; ++i) {
    if (finite(xs[i]) && finite(ys[i])) {
      x.take(xs[i]);
      y.take(ys[i]);
    }
  }
  if (!x.any) return std::nullopt;
  return std::make_pair(*x.result(), *y.result());
}

std::optional<Bounds> offset_range(const double* v, const double* o, size_t n, bool two_sided) {
  Scan scan;
  for (size_t i = 0; i < n; ++i) {
    if (two_sided) {
      double d = v[i] - o[i];
      if (finite(d)) scan.take(d);
    }
    double s = v[i] + o[i];
    if (finite(s)) scan.take(s);
  }
  return scan.result();
}

}  // namespace cv::data
