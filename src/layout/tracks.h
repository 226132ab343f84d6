// Track sizing: splitting a length into rows or columns separated by fixed gaps.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace cv::layout {

struct Tracks {
  std::vector<double> sizes;
  std::vector<double> offsets;  // from the start of the grid area
};

// Splits `avail` into `count` tracks with `gap` between neighbours, proportionally to `ratios`.
// Ratios of the wrong count, or with any value not finite and positive, give equal tracks: a
// caller's stale ratio list must not distort the grid, and it is not worth an error.
Tracks tracks(size_t count, const std::optional<std::vector<double>>& ratios, double avail,
              double gap);

}  // namespace cv::layout
