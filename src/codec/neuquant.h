// NeuQuant: a self-organising map of 256 neurons that learns the colours of an image from a sample
// of its pixels (Dekker, 1994), and the green-ordered index that maps a colour to its nearest one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace cv::codec {

using Rgb = std::array<uint8_t, 3>;

class NeuQuant {
 public:
  static constexpr int kNetSize = 256;

  // Learns from `pixel_count` pixels of `stride` bytes each whose first three bytes are red, green
  // and blue. `sample_factor` 1 looks at every pixel, 10 at about every tenth; 1..30.
  NeuQuant(const uint8_t* pixels, size_t pixel_count, size_t stride, int sample_factor);

  // The learned colours; palette()[i] is the colour of index i.
  const std::vector<Rgb>& palette() const { return palette_; }

  // Index of the palette colour nearest to (r, g, b) in the sum of channel distances.
  uint8_t index_of(int r, int g, int b) const;

  // Gives palette entries new colours, exactly: pairs of (index, colour). index_of follows.
  void set_colours(const std::vector<std::pair<uint8_t, Rgb>>& colours);

 private:
  using Neuron = std::array<int, 4>;  // r, g, b (scaled while learning), then the palette index

  void learn(const uint8_t* pixels, size_t pixel_count, size_t stride, int sample_factor);
  int contest(int r, int g, int b);
  void alter_single(int alpha, int i, int r, int g, int b);
  void alter_neighbours(int radius, int i, int r, int g, int b);
  void unbias();
  void build_index();

  // While learning the colours live channel by channel, so the contest over all neurons runs on
  // whole vectors; afterwards they move into `network_`.
  std::array<std::array<int, kNetSize>, 3> learning_{};
  std::array<int, kNetSize> dist_{}, bias_dist_{};
  std::array<Neuron, kNetSize> network_{};
  std::array<int, kNetSize> bias_{};
  std::array<int, kNetSize> freq_{};
  std::array<int, kNetSize> radius_power_{};
  std::array<int, 256> green_index_{};  // first sorted neuron of each green value
  std::vector<Rgb> palette_;
};

}  // namespace cv::codec
