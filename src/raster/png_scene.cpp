#include "raster/png_scene.h"

#include <cmath>

#include "codec/codec.h"
#include "raster/render.h"

namespace cv::raster {

Result<Bytes> scene_to_png(const Scene& scene, double dpi, bool transparent) {
  const double effective = std::isfinite(dpi) && dpi > 0 ? dpi : 72.0;
  Result<Pixmap> rendered = render_pixmap(scene, transparent, effective / 72.0);
  if (!rendered.ok()) return rendered.failure();
  Pixmap& pixmap = rendered.value();
  // An opaque page has alpha 255 everywhere, where both alpha forms agree.
  if (transparent) unpremultiply(pixmap);
  return codec::encode_png(pixmap.data, pixmap.width, pixmap.height, effective);
}

}  // namespace cv::raster
