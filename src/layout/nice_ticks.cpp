#include "layout/nice_ticks.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "core/result.h"

namespace cv::layout {

namespace {

// Saturating float-to-integer conversion, NaN giving 0.
int64_t saturate_i64(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  if (v >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  return int64_t(v);
}

int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return int32_t(v);
}

// Rounds to 12 significant digits so that k * step lands on the decimal value a reader expects
// (3 * 0.2 gives 0.6000000000000001 otherwise).
double snap_to_12_digits(double t) {
  if (t == 0.0 || !std::isfinite(t)) return t;
  int32_t e = saturate_i32(std::floor(std::log10(std::fabs(t))));
  double p = pow10_int(int64_t(11) - e);
  if (!std::isfinite(p) || p == 0.0) return t;
  return std::round(t * p) / p;
}

// The multiples of the step inside [lo, hi] (finite, lo < hi): k = i0 .. i0 + count; a negative
// count when there is none.
struct TickSpan {
  double step, i0;
  int64_t count;
};

TickSpan tick_span(double lo, double hi, uint64_t n) {
  double span = hi - lo;
  double step = std::isinf(span) ? 1.0 : nice_step(span, n);
  double eps = 1e-9 * step;
  double i0 = std::ceil((lo - eps) / step);
  double i1 = std::floor((hi + eps) / step);
  return {step, i0, saturate_i64(i1 - i0)};
}

// Multiples of the step inside [lo, hi], snapped; lo and hi are finite and lo < hi.
std::vector<double> tick_values(double lo, double hi, uint64_t n) {
  const auto [step, i0, count] = tick_span(lo, hi, n);
  if (count < 0) return {lo, hi};

  // The count is known up front: reject what no allocation can hold instead of trying.
  if (uint64_t(count) >= MAX_TICK_COUNT) fail_internal("capacity overflow");
  std::vector<double> values(size_t(count) + 1);
  for (size_t j = 0; j < values.size(); ++j) {
    double t = snap_to_12_digits(step * (i0 + double(j)));
    values[j] = t == 0.0 ? 0.0 : t;
  }
  return values;
}

// The ends as nice_ticks orders them.
std::pair<double, double> ordered_ends(double vmin, double vmax) {
  const bool either_nan = std::isnan(vmin) || std::isnan(vmax);
  return {(vmin > vmax || either_nan) ? vmax : vmin, vmax >= vmin ? vmax : vmin};
}

// The step the labels are written for, taken afresh from the ends with NaN ignored: it equals the
// tick step for finite, different ends, and is 1.0 for the single-tick and overflow cases.
double label_step(double vmin, double vmax, uint64_t n) {
  double x = std::fmax(vmin, vmax) - std::fmin(vmin, vmax);
  if (x == 0.0 || !std::isfinite(x)) return 1.0;
  return nice_step(std::fabs(x), n);
}

}  // namespace

double pow10_int(int64_t k) {
  uint64_t e = k < 0 ? uint64_t(0) - uint64_t(k) : uint64_t(k);
  double result = 1.0;
  double base = 10.0;
  while (e != 0) {
    if (e & 1) result *= base;
    base *= base;
    e >>= 1;
  }
  return k < 0 ? 1.0 / result : result;
}

double nice_step(double span, uint64_t count) {
  double n = double(count);
  double base = std::pow(10.0, std::floor(std::log10(span / n)));
  // For spans of a few subnormal units the power underflows to zero, and a zero step would give
  // NaN ticks or an endless tick count; the smallest positive double is the step's floor.
  if (base == 0.0) base = std::numeric_limits<double>::denorm_min();
  double limit = (n - 1.0) + 1e-9;
  for (double step : {base, base + base, 2.5 * base, 5 * base}) {
    if (limit >= span / step) return step;
  }
  return 10 * base;
}

int label_decimals(double step) {
  if (step == 0.0 || !std::isfinite(step)) return 0;
  for (int d = 0; d <= 17; ++d) {
    double y = pow10_int(d) * std::fabs(step);
    if (y >= 0.999999999 && std::fabs(y - std::round(y)) < y * 1e-6) return d;
  }
  return 17;
}

std::string format_tick_label(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0) value = 0.0;
  // The largest finite double has 309 integer digits; 17 decimals and a sign fit well within.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) fail_internal("tick label does not fit its buffer");
  std::string label(buf, end);
  // A tiny negative value that rounds to zero reads 0.00, not -0.00.
  if (label.size() >= 2 && label[0] == '-' && label[1] == '0' &&
      label.find_first_not_of("0.", 1) == std::string::npos) {
    label.erase(0, 1);
  }
  return label;
}

uint64_t nice_tick_count(double vmin, double vmax, uint64_t max_ticks) {
  const uint64_t n = max_ticks < 2 ? 2 : max_ticks;
  const auto [lo, hi] = ordered_ends(vmin, vmax);
  if (!std::isfinite(lo) || !std::isfinite(hi) || vmin == vmax) return 1;
  const int64_t count = tick_span(lo, hi, n).count;
  if (count < 0) return 2;
  return uint64_t(count) == UINT64_MAX ? UINT64_MAX : uint64_t(count) + 1;
}

std::vector<Tick> nice_ticks(double vmin, double vmax, uint64_t max_ticks) {
  const uint64_t n = max_ticks < 2 ? 2 : max_ticks;
  const auto [lo, hi] = ordered_ends(vmin, vmax);

  std::vector<double> values;
  if (!std::isfinite(lo) || !std::isfinite(hi) || vmin == vmax) {
    values = {lo};
  } else {
    values = tick_values(lo, hi, n);
  }

  const int decimals = label_decimals(label_step(vmin, vmax, n));
  std::vector<Tick> ticks;
  ticks.reserve(values.size());
  for (double v : values) ticks.push_back({v, format_tick_label(v, decimals)});
  return ticks;
}

}  // namespace cv::layout
