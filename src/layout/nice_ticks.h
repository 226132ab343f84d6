// Tick positions and labels for a linear axis: steps of 1, 2, 2.5 or 5 times a power of ten, at
// most a requested number of intervals, and labels that all carry the same number of decimals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cv::layout {

struct Tick {
  double value;
  std::string label;
};

// 10^k by square-and-multiply on |k|, the reciprocal for negative k. Deliberately not pow(): tick
// snapping and label decimals must agree bit for bit on every platform.
double pow10_int(int64_t k);

// The smallest step of the 1-2-2.5-5 series whose interval count span / step stays within
// count - 1 (tolerance 1e-9), for a finite span > 0 and count >= 2.
double nice_step(double span, uint64_t count);

// Digits after the decimal point that labels at multiples of `step` need.
int label_decimals(double step);

// `value` in fixed-point notation with `decimals` digits, correctly rounded from its exact binary
// value; -0.0 prints as 0, non-finite values as NaN, inf and -inf. A negative value that rounds to
// zero reads without its minus sign.
std::string format_tick_label(double value, int decimals);

// The most ticks any allocation could hold; nice_ticks fails on counts from here on.
inline constexpr uint64_t MAX_TICK_COUNT = uint64_t(PTRDIFF_MAX) / sizeof(Tick);

// How many ticks nice_ticks returns for these arguments, found without building them.
uint64_t nice_tick_count(double vmin, double vmax, uint64_t max_ticks);

// Ticks of [vmin, vmax] (either order) with at most max(max_ticks, 2) intervals, ascending. Ends
// that are not finite or equal give one tick; an interval holding no multiple of the step gives its
// two ends. Throws InternalFailure "capacity overflow" when the tick count cannot be allocated
// (finite ends whose difference overflows).
std::vector<Tick> nice_ticks(double vmin, double vmax, uint64_t max_ticks);

}  // namespace cv::layout
