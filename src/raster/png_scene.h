// A scene rendered and written as one PNG file.
#pragma once

#include "core/result.h"
#include "core/scene.h"

namespace cv::raster {

// Renders at dpi / 72 pixels per point (72 dpi when `dpi` is not a positive finite number) and
// encodes with straight alpha; the error is the renderer's size-limit message.
Result<Bytes> scene_to_png(const Scene& scene, double dpi, bool transparent);

}  // namespace cv::raster
