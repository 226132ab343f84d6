// Image nodes as premultiplied pixmaps at the size they cover on the device.
#pragma once

#include <cstdint>
#include <optional>

#include "core/image.h"
#include "core/scene.h"
#include "raster/pixmap.h"

namespace cv::raster {

inline constexpr double kMaxImageMagnification = 8;
// Widths from this on cannot be held by the rasteriser's pixmaps.
inline constexpr uint64_t kMaxPixmapWidth = uint64_t(1) << 29;

struct PixelSize {
  uint32_t width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The pixel size an image node is resampled to under `t`: its device size, except that images
// magnified more than 8 times keep their own pixels, and at most 16,000,000 pixels.
PixelSize image_target_size(const ImageNode& node, const Affine& t);

// The image's pixels at (tw, th), premultiplied; none for an empty size, an invalid pixel buffer or
// a size the rasteriser cannot hold.
std::optional<Pixmap> image_pixmap(const ImageData& image, uint32_t tw, uint32_t th);
// Rows `rows` of that pixmap only (a band draws an uncached image from the rows it meets).
std::optional<Pixmap> image_pixmap_rows(const ImageData& image, uint32_t tw, uint32_t th,
                                        RowWindow rows);

}  // namespace cv::raster
