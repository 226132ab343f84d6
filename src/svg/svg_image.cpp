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

// Reports the actual buffer size with the claimed dimensions.
std::string invalid_pixels_message(const ImageData& image) {
  return "image pixel buffer of " + std::to_string(image.rgba ? image.rgba->size() : 0) +
         " bytes cannot be encoded as " + std::to_string(image.width) + " x " +
         std::to_string(image.height) + " RGBA pixels";
}

}  // namespace

// Pixel size for a device size of dw by dh at dpi, as document_image_pixels chooses it.
EmbedSize image_embed_size(const ImageData& image, double dw, double dh, double dpi) {
  const ImagePixels size = document_image_pixels(image.width, image.height, dw, dh, dpi);
  return {size.width, size.height};
}

// Validates the image, measures its device size, resamples only when that size differs, encodes
// PNG and writes an <image> with a base64 data URL into writer.body. Failures go to fail_internal.
void render_image(SvgWriter& writer, const ImageNode& node) {
  const ImageData& image = node.image;
  if (image.width == 0 || image.height == 0 || !image.has_valid_pixels()) {
    fail_internal(invalid_pixels_message(image));
  }
  // Corners may come in either order; the rectangle is normalised to a positive width and height.
  const double x = std::min(node.x0, node.x1), y = std::min(node.y0, node.y1);
  const double w = std::max(node.x0, node.x1) - x, h = std::max(node.y0, node.y1) - y;
  const Affine& m = writer.ctm;
  // Lengths of the transformed sides: w = 100 with m.a = 2 and m.b = 0 gives dw = 200.
  const double dw = std::hypot(w * m.a, w * m.b), dh = std::hypot(h * m.c, h * m.d);
  const EmbedSize size = image_embed_size(image, dw, dh, writer.dpi);

  std::optional<ImageData> resampled;
  if (size.width != image.width || size.height != image.height) {
    resampled = ImageData::resampled_to(image, size.width, size.height);
  }
  const ImageData& chosen = resampled ? *resampled : image;
  // The resampled image is checked too before encoding.
  if (!chosen.has_valid_pixels()) fail_internal(invalid_pixels_message(chosen));
  Result<Bytes> png =
      codec::encode_png(*chosen.rgba, chosen.width, chosen.height, image_dpi(writer.dpi));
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
  // preserveAspectRatio none stretches the pixels exactly onto the w by h rectangle.
  out += "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
  codec::append_base64(out, png->data(), png->size());
  out += "\"/>\n";
}

}  // namespace cv::svg
