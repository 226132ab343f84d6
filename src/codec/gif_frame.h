// One animation frame reduced to a GIF image: a local palette and one palette index per pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/neuquant.h"

namespace cv::codec {

struct GifFrame {
  uint16_t width = 0, height = 0;
  std::vector<Rgb> palette;      // at most 256 colours
  std::vector<uint8_t> indices;  // width x height, rows top to bottom
  uint16_t delay_cs = 0;         // hundredths of a second
  uint8_t disposal = 1;          // keep the frame in place
};

// Reduces opaque RGBA8 pixels (alpha ignored) to at most 256 colours: the exact colours when there
// are no more than 256 of them, otherwise NeuQuant's palette learned at `sample_factor`.
GifFrame build_gif_frame(const uint8_t* rgba, uint16_t width, uint16_t height, int sample_factor);

}  // namespace cv::codec
