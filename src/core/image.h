// Area-averaging (box) resampling of image data.
#pragma once

#include <cstdint>
#include <optional>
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

// Target rows [first, end) of a resampled image.
struct RowWindow {
  uint32_t first, end;
  uint32_t count() const { return end - first; }
};

// Rows `rows` of ImageData::resampled_to(image, tw, th), straight RGBA8, exactly as the whole
// resampled image holds them; nothing when resampled_to would not resample (or for an empty or
// out-of-range window). Lets a band resample only what it draws.
std::optional<Bytes> resampled_rows(const ImageData& image, uint32_t tw, uint32_t th,
                                    RowWindow rows);

// The pixel size an image is resampled to for output: each side rounded to whole pixels (at least
// one), then, above `max_pixels`, both sides shrunk by the same factor and rounded again (which
// may overshoot the cap by less than a row or column). A side held at one pixel can keep a very
// thin, very long target far above the cap; the long side is then cut to fit.
struct TargetPixels {
  double width, height;
};
TargetPixels capped_target_pixels(double width, double height, double max_pixels);

// Output images hold at most this many pixels (up to the rounding above), in every format.
inline constexpr double kMaxImagePixels = 16000000;

// The resolution images are written at: `dpi`, or 200 where it is not a positive finite number.
double image_dpi(double dpi);

// The pixel size a document (SVG, PDF) embeds an image at when it covers `points_w` x `points_h`
// device points at `dpi` (see image_dpi). Each axis is reduced to the dpi, but keeps the image's
// own pixels where enlarging adds bytes and no detail: unless it has fewer pixels than the points
// it covers, and more than one. Then capped at kMaxImagePixels. The image's own size where there
// is nothing to scale (no pixels, or a size that is not a positive finite number).
struct ImagePixels {
  uint32_t width = 0, height = 0;
};
ImagePixels document_image_pixels(uint32_t width, uint32_t height, double points_w, double points_h,
                                  double dpi);

}  // namespace cv
