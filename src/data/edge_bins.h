// Equal-width bins placed by their edges: a value lies in the bin whose edges bracket it.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

namespace cv::data {

// [lo, top] cut into n bins with edges i * width + lo (the last bin also takes top). The bin of a
// value is first estimated from ((v - lo) / (top - lo)) * n and then moved by at most one bin so
// that edge[i] <= v < edge[i + 1]: the estimate can be a unit off next to an edge, the edges are
// what the caller gets back and compares against.
struct EdgeBins {
  double lo, delta, width, count;
  uint64_t n;
  bool flat;  // the width rounds to zero: edges are spread as (i / n) * delta + lo instead
  // Consecutive edges differ (the width is well above the rounding of an edge), so every estimate
  // within one bin of the truth ends in the same bin: a product with the reciprocal can then
  // stand in for the quotient.
  bool distinct;
  double scale;  // n / (top - lo)
  // How far from a whole number an estimate must be for its truncation to be the bin without
  // looking at the edges: the edges' own rounding and the estimate's, in bin units, with room.
  double margin;

  EdgeBins(double lo_, double top, uint64_t n_)
      : lo(lo_),
        delta(top - lo_),
        width(delta / double(n_)),
        count(double(n_)),
        n(n_),
        flat(width == 0),
        scale(count / delta) {
    const double reach = std::fmax(std::fmax(std::fabs(lo), std::fabs(top)), std::fabs(delta));
    const double ulp = std::nextafter(reach, INFINITY) - reach;
    // A width below the normal range, or a reciprocal that overflows, keeps the quotient.
    distinct =
        std::isfinite(reach) && width > 4 * ulp && width >= 0x1p-1022 && std::isfinite(scale);
    margin = 4 * (2 * ulp / width + 8 * 0x1p-52 * count);
  }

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

  // Whether pairs() may be used: bin numbers fit 32 bits and the edges are distinct.
  bool pairs_apply() const { return distinct && n < (uint64_t(1) << 31) && margin < 0.25; }

  // The bins of two values at once as 32-bit integers (in the low half): for the lanes that
  // `inside` selects (values in [lo, top]) the numbers operator() gives, for the others any
  // number. Away from the edges the truncated estimate is the bin; only a pair with a selected
  // value near an edge (or on top) looks at the edges.
  __m128i pairs(__m128d v, __m128d inside) const {
    const __m128d f = _mm_mul_pd(_mm_sub_pd(v, _mm_set1_pd(lo)), _mm_set1_pd(scale));
    const __m128i i = _mm_cvttpd_epi32(f);
    const __m128d fraction = _mm_sub_pd(f, _mm_cvtepi32_pd(i));
    // Negated comparisons, so that an estimate that is not a number counts as near and is
    // clamped below: a returned bin is always inside the tally.
    const __m128d near = _mm_or_pd(_mm_or_pd(_mm_cmpnge_pd(fraction, _mm_set1_pd(margin)),
                                             _mm_cmpnle_pd(fraction, _mm_set1_pd(1 - margin))),
                                   _mm_cmpnlt_pd(f, _mm_set1_pd(count)));
    if (_mm_movemask_pd(_mm_and_pd(near, inside)) == 0) return i;
    return _mm_cvttpd_epi32(by_edges(v));
  }

 private:
  // The bins of two values as doubles, each estimate moved onto the bin its edges give.
  __m128d by_edges(__m128d v) const {
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), lo2 = _mm_set1_pd(lo);
    const __m128d last = _mm_set1_pd(count - 1), width2 = _mm_set1_pd(width);
    const __m128d f = _mm_mul_pd(_mm_sub_pd(v, lo2), _mm_set1_pd(scale));
    // Truncation through 32-bit integers: an estimate outside their range (or NaN) comes back as
    // the most negative one and is clamped like any other.
    __m128d i = _mm_cvtepi32_pd(_mm_cvttpd_epi32(f));
    i = _mm_max_pd(_mm_min_pd(i, last), zero);
    const __m128d below = _mm_cmplt_pd(v, _mm_add_pd(_mm_mul_pd(i, width2), lo2));
    const __m128d above =
        _mm_and_pd(_mm_cmpge_pd(v, _mm_add_pd(_mm_mul_pd(_mm_add_pd(i, one), width2), lo2)),
                   _mm_cmplt_pd(i, last));
    i = _mm_add_pd(_mm_sub_pd(i, _mm_and_pd(below, one)),
                   _mm_andnot_pd(below, _mm_and_pd(above, one)));
    return _mm_max_pd(i, zero);
  }
};

}  // namespace cv::data
