// A scene rendered and written as one PNG file.
#pragma once

#include "core/result.h"
#include "core/scene.h"
#include "raster/pixmap.h"

namespace cv::raster {

// Renders at dpi / 72 pixels per point (72 dpi when `dpi` is not a positive finite number) into
// straight-alpha RGBA rows, top first: the pixels scene_to_png encodes.
Result<Pixmap> render_straight_rgba(const Scene& scene, double dpi, bool transparent);

// Renders at dpi / 72 pixels per point (72 dpi when `dpi` is not a positive finite number) and
// encodes with straight alpha; the error is the renderer's size-limit message.
Result<Bytes> scene_to_png(const Scene& scene, double dpi, bool transparent);

}  // namespace cv::raster
