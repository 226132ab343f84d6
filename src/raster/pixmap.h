// A premultiplied RGBA8 pixmap: rows top to bottom, stride width * 4, no gaps.
#pragma once

#include <cstdint>
#include <vector>

namespace cv::raster {

struct Pixmap {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> data;  // width * height * 4 bytes
};

// Premultiplied to straight alpha, in place (opaque pixels are unchanged).
void unpremultiply(Pixmap& pixmap);

}  // namespace cv::raster
