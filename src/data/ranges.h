// Finite bounds of data arrays in one pass, for axis autoscaling.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

namespace cv::data {

struct Bounds {
  double min, max;
};

// Min and max of the finite values; nothing when none is finite.
std::optional<Bounds> data_range(const double* v, size_t n);
// Over the finite values greater than 0.
std::optional<Bounds> positive_range(const double* v, size_t n);
// Over vertices i < n whose x and y are both finite.
std::optional<std::pair<Bounds, Bounds>> paired_range(const double* xs, const double* ys, size_t n);
// Over the finite values of v[i] + o[i] and, when two_sided, v[i] - o[i] (difference first).
std::optional<Bounds> offset_range(const double* v, const double* o, size_t n, bool two_sided);

}  // namespace cv::data
