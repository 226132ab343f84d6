// Area-averaging (box) resampling of image data.
#pragma once

#include <cstdint>
#include <vector>

#include "core/scene.h"

namespace cv {

// The box filter for one axis: taps of target position i are taps[offsets[i] .. offsets[i+1]].
struct AxisTaps {
  struct Tap {
    uint32_t index;
    float weight;
  };
  std::vector<Tap> taps;
  std::vector<uint32_t> offsets;

  static AxisTaps box_filter(uint32_t src, uint32_t dst);
};

// The pixel size an image is resampled to for output: each side rounded to whole pixels (at least
// one), then, above `max_pixels`, both sides shrunk by the same factor and rounded again (which
// may overshoot the cap by less than a row or column). A side held at one pixel can keep a very
// thin, very long target far above the cap; the long side is then cut to fit.
struct TargetPixels {
  double width, height;
};
TargetPixels capped_target_pixels(double width, double height, double max_pixels);

}  // namespace cv
