/*
 * Renders a scene at dpi / 72 pixels per point. render_straight_rgba yields straight-alpha pixels,
 * and scene_to_png encodes those as a PNG.
 */
#include "raster/png_scene.h"

#include <cmath>

#include "codec/codec.h"
#include "raster/render.h"

namespace cv::raster {

namespace {

// The 72 fallback gives a render scale of 1.
double effective_dpi(double dpi) { return std::isfinite(dpi) && dpi > 0 ? dpi : 72.0; }

}  // namespace

Result<Pixmap> render_straight_rgba(const Scene& scene, double dpi, bool transparent) {
  Result<Pixmap> rendered = render_pixmap(scene, transparent, effective_dpi(dpi) / 72.0);
  if (!rendered.ok()) return rendered.failure();
  // An opaque page has alpha 255 everywhere, where both alpha forms agree.
  if (transparent) unpremultiply(rendered.value());
  return rendered;
}

Result<Bytes> scene_to_png(const Scene& scene, double dpi, bool transparent) {
  Result<Pixmap> rendered = render_straight_rgba(scene, dpi, transparent);
  if (!rendered.ok()) return rendered.failure();
  const Pixmap& pixmap = rendered.value();
  // The encoder receives the same effective dpi that set the render scale, so the recorded
  // resolution matches the pixel density.
  return codec::encode_png(pixmap.data, pixmap.width, pixmap.height, effective_dpi(dpi));
}

}  // namespace cv::raster
