// Embedded images: the pixel size chosen for the device, resampling and PNG data URLs.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "codec/codec.h"
#include "core/image.h"
#include "core/result.h"
#include "svg/svg_format.h"
#include "svg/svg_writer.h"

namespace cv::svg {

namespace {

// Embedded images never exceed this many pixels.
constexpr double kMaxEmbedPixels = 1.6e7;

// Keeps the image's own pixel count along an axis unless it has fewer pixels than the points it
// covers: enlarging beyond that adds bytes, not detail.
double keep_native(double target, uint32_t pixels, double device_points) {
  if (target >= pixels && (pixels < 2 || device_points <= pixels)) return pixels;
  return target;
}

// A dpi that is not a positive finite number chooses the default resolution.
double effective_dpi(double dpi) { return std::isfinite(dpi) && dpi > 0 ? dpi : 200.0; }

uint32_t clamp_u32(double v) { return uint32_t(std::clamp(v, 0.0, 4294967295.0)); }

std::string invalid_pixels_message(const ImageData& image) {
  return "image pixel buffer of " + std::to_string(image.rgba ? image.rgba->size() : 0) +
         " bytes cannot be encoded as " + std::to_string(image.width) + " x " +
         std::to_string(image.height) + " RGBA pixels";
}

}  // namespace

EmbedSize image_embed_size(const ImageData& image, double dw, double dh, double dpi) {
  const EmbedSize unchanged{image.width, image.height};
  const double tw = keep_native(effective_dpi(dpi) * dw / 72.0, image.width, dw);
  const double th = keep_native(effective_dpi(dpi) * dh / 72.0, image.height, dh);
  if (image.width == 0 || image.height == 0) return unchanged;
  if (!(std::isfinite(tw) && tw > 0 && std::isfinite(th) && th > 0)) return unchanged;
  const auto [w, h] = capped_target_pixels(tw, th, kMaxEmbedPixels);
  return {clamp_u32(w), clamp_u32(h)};
}

void render_image(SvgWriter& writer, const ImageNode& node) {
  const ImageData& image = node.image;
  if (image.width == 0 || image.height == 0 || !image.has_valid_pixels()) {
    fail_internal(invalid_pixels_message(image));
  }
  const double x = std::min(node.x0, node.x1), y = std::min(node.y0, node.y1);
  const double w = std::max(node.x0, node.x1) - x, h = std::max(node.y0, node.y1) - y;
  const Affine& m = writer.ctm;
  const double dw = std::hypot(w * m.a, w * m.b), dh = std::hypot(h * m.c, h * m.d);
  const EmbedSize size = image_embed_size(image, dw, dh, writer.dpi);

  std::optional<ImageData> resampled;
  if (size.width != image.width || size.height != image.height) {
    resampled = ImageData::resampled_to(image, size.width, size.height);
  }
  const ImageData& chosen = resampled ? *resampled : image;
  if (!chosen.has_valid_pixels()) fail_internal(invalid_pixels_message(chosen));
  Result<Bytes> png =
      codec::encode_png(*chosen.rgba, chosen.width, chosen.height, effective_dpi(writer.dpi));
  if (!png.ok()) fail_internal(png.failure().message);

  std::string& out = writer.body;
  out += "<image x=\"";
  svg::append_fixed3(out, x);
  out += "\" y=\"";
  svg::append_fixed3(out, y);
  out += "\" width=\"";
  svg::append_fixed3(out, w);
  out += "\" height=\"";
  svg::append_fixed3(out, h);
  out += "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
  codec::append_base64(out, png->data(), png->size());
  out += "\"/>\n";
}

}  // namespace cv::svg
