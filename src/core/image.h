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

}  // namespace cv
