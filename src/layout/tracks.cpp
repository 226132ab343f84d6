#include "layout/tracks.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace cv::layout {

namespace {

bool usable_ratios(const std::optional<std::vector<double>>& ratios, size_t count) {
  if (!ratios || ratios->size() != count) return false;
  return std::all_of(ratios->begin(), ratios->end(),
                     [](double r) { return std::isfinite(r) && r > 0.0; });
}

}  // namespace

Tracks tracks(size_t count, const std::optional<std::vector<double>>& ratios, double avail,
              double gap) {
  if (count == 0) return {};
  // More tracks than a vector can hold is an allocation failure like any other too-large grid.
  if (count > std::vector<double>().max_size()) throw std::bad_alloc();
  std::vector<double> weights =
      usable_ratios(ratios, count) ? *ratios : std::vector<double>(count, 1.0);
  double sum = -0.0;
  for (double w : weights) sum += w;
  // max() written out so that a NaN length gives 0 rather than NaN.
  double wanted = avail - double(count - 1) * gap;
  double free = wanted > 0.0 ? wanted : 0.0;

  Tracks result;
  result.sizes.resize(count);
  result.offsets.resize(count);
  for (size_t i = 0; i < count; ++i) {
    result.sizes[i] = weights[i] * free / sum;
    result.offsets[i] = i == 0 ? 0.0 : result.offsets[i - 1] + result.sizes[i - 1] + gap;
  }
  return result;
}

}  // namespace cv::layout
