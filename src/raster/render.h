// Scene -> premultiplied RGBA pixmap, drawn in parallel bands.
#pragma once

#include "core/result.h"
#include "core/scene.h"
#include "raster/pixmap.h"

namespace cv {

// `scale` is device pixels per point; the error is the message of the size limits.
Result<Pixmap> render_pixmap(const Scene& scene, bool transparent, double scale);

}  // namespace cv
