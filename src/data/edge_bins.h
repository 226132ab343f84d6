// Equal-width bins placed by their edges: a value lies in the bin whose edges bracket it.
#pragma once

#include <cstdint>

namespace cv {

// [lo, top] cut into n bins with edges i * width + lo (the last bin also takes top). The bin of a
// value is first estimated from ((v - lo) / (top - lo)) * n and then moved by at most one bin so
// that edge[i] <= v < edge[i + 1]: the estimate can be a unit off next to an edge, the edges are
// what the caller gets back and compares against.
struct EdgeBins {
  double lo, delta, width, count;
  uint64_t n;
  bool flat;  // the width rounds to zero: edges are spread as (i / n) * delta + lo instead

  EdgeBins(double lo_, double top, uint64_t n_)
      : lo(lo_), delta(top - lo_), width(delta / double(n_)), count(double(n_)), n(n_),
        flat(width == 0) {}

  double edge(uint64_t i) const {
    return flat ? double(i) / count * delta + lo : double(i) * width + lo;
  }

  // The bin of a value known to lie in [lo, top].
  uint64_t operator()(double v) const {
    const double f = (v - lo) / delta * count;
    if (!(f > 0)) return 0;  // also a zero-width range
    uint64_t i = f < count ? uint64_t(f) : n - 1;
    if (v < edge(i)) {
      --i;
    } else if (i + 1 < n && v >= edge(i + 1)) {
      ++i;
    }
    return i;
  }
};

}  // namespace cv
