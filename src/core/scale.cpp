#include "core/scale.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/result.h"

namespace cv {

namespace {

// 10/9: the linear segment's slope, and ln 10.
constexpr double kSymLogLinear = 1.1111111111111112;
constexpr double kLn10 = 2.302585092994046;

double parse_linthresh(std::string_view text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;  // a leading plus is accepted too
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || end != last || first == last) return 1.0;
  if (!std::isfinite(value) || !(value > 0)) return 1.0;
  return value;
}

}  // namespace

ScaleFn ScaleFn::parse(std::string_view name) {
  if (name == "log") return LogScale{};
  if (name == "logit") return LogitScale{};
  if (name == "symlog") return SymLogScale{1.0};
  size_t colon = name.find(':');
  if (colon != std::string_view::npos && name.substr(0, colon) == "symlog") {
    return SymLogScale{parse_linthresh(name.substr(colon + 1))};
  }
  return LinearScale{};
}

double ScaleFn::forward(double v) const {
  switch (index()) {
    case 0:
      return v;
    case 1:
      return v > 0 ? std::log10(v) : NAN;
    case 2: {
      double t = std::get<SymLogScale>(*this).linthresh;
      if (std::isnan(v)) return NAN;
      if (std::fabs(v) <= t) return v * kSymLogLinear;
      double sign = v < 0 ? -1.0 : 1.0;
      return sign * t * (std::log(std::fabs(v) / t) / kLn10 + kSymLogLinear);
    }
    default:
      return (v > 0 && v < 1) ? std::log10(v / (1 - v)) : NAN;
  }
}

ColorMapper::ColorMapper(SharedBytes lut, std::string_view norm, double vmin, double vmax)
    : lut_(std::move(lut)), norm_(ScaleFn::parse(norm)) {
  double lo = norm_.forward(vmin), hi = norm_.forward(vmax);
  lo_ = lo;
  span_ = lo < hi ? hi - lo : 1.0;
}

void ColorMapper::entry_indices(const double* values, size_t n, uint16_t* out) const {
  size_t i = 0;
  if (norm_.index() == 0) {
    // The same steps as entry_index on four values at once: (t - lo) / span in double, to float,
    // times 255, clamped by max/min (NaN becomes 0, as the second operand wins), truncated, plus
    // one when the fraction is at least a half; non-finite values get NO_COLOR.
    const __m128d lo = _mm_set1_pd(lo_), span = _mm_set1_pd(span_), zero_d = _mm_setzero_pd();
    const __m128 scale = _mm_set1_ps(255.0f), top = _mm_set1_ps(255.0f), half = _mm_set1_ps(0.5f);
    const __m128i no_color = _mm_set1_epi32(NO_COLOR);
    for (; i + 4 <= n; i += 4) {
      __m128d t0 = _mm_loadu_pd(values + i), t1 = _mm_loadu_pd(values + i + 2);
      __m128 u = _mm_movelh_ps(_mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(t0, lo), span)),
                               _mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(t1, lo), span)));
      __m128 c = _mm_min_ps(_mm_max_ps(_mm_mul_ps(u, scale), _mm_setzero_ps()), top);
      __m128i whole = _mm_cvttps_epi32(c);
      __m128 frac = _mm_sub_ps(c, _mm_cvtepi32_ps(whole));
      __m128i index = _mm_sub_epi32(whole, _mm_castps_si128(_mm_cmpge_ps(frac, half)));
      // x - x is 0 exactly for finite x; the two 64-bit masks are narrowed to four 32-bit lanes.
      __m128d f0 = _mm_cmpeq_pd(_mm_sub_pd(t0, t0), zero_d);
      __m128d f1 = _mm_cmpeq_pd(_mm_sub_pd(t1, t1), zero_d);
      __m128i finite = _mm_castps_si128(
          _mm_shuffle_ps(_mm_castpd_ps(f0), _mm_castpd_ps(f1), _MM_SHUFFLE(2, 0, 2, 0)));
      index = _mm_or_si128(_mm_and_si128(finite, index), _mm_andnot_si128(finite, no_color));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(index, index));
    }
  }
  for (; i < n; ++i) out[i] = entry_index(values[i]);
}

Color ColorMapper::entry(uint8_t index) const {
  size_t need = size_t(index) * 4 + 4;
  size_t len = lut_ ? lut_->size() : 0;
  if (len < need) fail_internal(index_message(need - 1, len));
  const uint8_t* p = lut_->data() + size_t(index) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace cv
