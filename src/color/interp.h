// Colormap tables built by interpolating colour stops in a working space.
#pragma once

#include <string_view>
#include <vector>

#include "color/registry.h"

namespace cv::color {

struct ColorStop {
  double position;
  Rgb8 color;
};

// Working space: exactly "lab", "linear" or "srgb"; any other name is Oklab.
enum class StopSpace { Oklab, Lab, Linear, Srgb };
StopSpace parse_stop_space(std::string_view name);

// 256 entries sampled at i / 255. The stops are sorted stably by position in IEEE total order;
// positions are not clamped, and two stops at one position make a hard edge. No stops at all is an
// internal failure (callers always pass some).
ColormapTable table_from_stops(std::vector<ColorStop> stops, StopSpace space);

}  // namespace cv::color
