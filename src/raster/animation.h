// A list of scenes as an animation: frames rendered in parallel, checked for a common size, then
// written as an animated GIF (256 colours per frame) or APNG (full colour).
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "core/scene.h"

namespace cv::raster {

// NeuQuant sample factor of GIF frames with more than 256 colours.
inline constexpr int kGifSampleFactor = 10;
inline constexpr uint32_t kGifMaxSide = 65535;

// `scale` is device pixels per point; the delay is in hundredths of a second per frame.
Result<Bytes> render_gif(const std::vector<const Scene*>& scenes, double scale, uint16_t delay_cs,
                         bool infinite);

// Frames render at dpi / 72 (72 dpi when `dpi` is not a positive finite number) and each shows
// for delay_num / delay_den seconds.
Result<Bytes> render_apng(const std::vector<const Scene*>& scenes, double dpi, uint16_t delay_num,
                          uint16_t delay_den, bool infinite);

}  // namespace cv::raster
