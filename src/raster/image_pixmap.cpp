/*
 * Sizes and builds premultiplied pixmaps of image nodes. image_target_size measures the device
 * lengths of the node's sides under the transform. image_pixmap_rows copies or resamples the
 * requested rows and then premultiplies each pixel's colour by its alpha.
 */
#include "raster/image_pixmap.h"

#include <cmath>

#include "core/geometry.h"
#include "core/image.h"

namespace cv::raster {

PixelSize image_target_size(const ImageNode& node, const Affine& t) {
  const double dw = node.x1 - node.x0, dh = node.y1 - node.y0;
  const double W = node.image.width, H = node.image.height;
  // Device lengths of the two sides: with a width of 100 and a = 2, b = 0, p is 200.
  double p = std::hypot(t.a * dw, t.b * dw), q = std::hypot(t.c * dh, t.d * dh);
  // With W = 10 and p = 100 the ratio is 10, above 8, so the source width of 10 is kept.
  if (p > W && p / W > kMaxImageMagnification) p = W;
  if (q > H && q / H > kMaxImageMagnification) q = H;
  // An empty source, or a zero or non-finite device size, falls back to the image's own pixel
  // size.
  if (W == 0 || H == 0 || !(std::isfinite(p) && p > 0 && std::isfinite(q) && q > 0)) {
    return {node.image.width, node.image.height};
  }
  const auto [tw, th] = capped_target_pixels(p, q, kMaxImagePixels);
  return {uint32_t(round_saturate(tw, 0, UINT32_MAX)), uint32_t(round_saturate(th, 0, UINT32_MAX))};
}

std::optional<Pixmap> image_pixmap(const ImageData& image, uint32_t tw, uint32_t th) {
  return image_pixmap_rows(image, tw, th, {0, th});
}

std::optional<Pixmap> image_pixmap_rows(const ImageData& image, uint32_t tw, uint32_t th,
                                        RowWindow rows) {
  // An invalid pixel buffer draws nothing; finding that out costs no resampling.
  if (tw == 0 || th == 0 || tw >= kMaxPixmapWidth || !image.has_valid_pixels()) {
    return std::nullopt;
  }
  // The window must be non-empty and end within th.
  if (!(rows.first < rows.end && rows.end <= th)) return std::nullopt;
  Pixmap out;
  out.width = tw, out.height = rows.count();
  if (tw == image.width && th == image.height) {
    const uint8_t* pixels = image.rgba->data();
    out.data.assign(pixels + size_t(rows.first) * tw * 4, pixels + size_t(rows.end) * tw * 4);
  } else {
    auto resampled = resampled_rows(image, tw, th, rows);
    if (!resampled) return std::nullopt;
    out.data = std::move(*resampled);
  }
  for (size_t i = 0; i < out.data.size(); i += 4) {
    const unsigned a = out.data[i + 3];
    // Rounds to nearest: colour 255 at alpha 128 gives 32767 / 255 = 128.
    for (size_t k = 0; k < 3; ++k) out.data[i + k] = uint8_t((out.data[i + k] * a + 127) / 255);
  }
  return out;
}

}  // namespace cv::raster
