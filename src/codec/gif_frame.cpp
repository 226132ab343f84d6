#include "codec/gif_frame.h"

#include <array>

namespace cv::codec {

namespace {

uint32_t rgb_key(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }

uint32_t slot_hash(uint32_t key) { return (key * 2654435761u) >> 22; }  // 10 bits

// The colours of a frame when there are at most 256, with an exact colour -> index lookup.
class ExactPalette {
 public:
  // Returns false as soon as a 257th colour turns up.
  bool collect(const uint8_t* rgba, size_t pixels) {
    uint32_t last = ~0u;
    for (size_t i = 0; i < pixels; ++i) {
      uint32_t key = rgb_key(rgba + 4 * i);
      if (key == last) continue;  // flat areas repeat the previous colour
      last = key;
      if (find(key) < 0) {
        if (colours_.size() == 256) return false;
        insert(key, uint8_t(colours_.size()));
        colours_.push_back({uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
      }
    }
    return true;
  }
  int find(uint32_t key) const {
    for (uint32_t s = slot_hash(key);; s = (s + 1) % kSlots) {
      if (keys_[s] == kEmpty) return -1;
      if (keys_[s] == key) return values_[s];
    }
  }
  std::vector<Rgb>& colours() { return colours_; }

 private:
  static constexpr uint32_t kSlots = 1024;  // at most a quarter full
  static constexpr uint32_t kEmpty = ~0u;   // no 24-bit key has this value
  void insert(uint32_t key, uint8_t value) {
    uint32_t s = slot_hash(key);
    while (keys_[s] != kEmpty) s = (s + 1) % kSlots;
    keys_[s] = key;
    values_[s] = value;
  }
  std::array<uint32_t, kSlots> keys_ = [] {
    std::array<uint32_t, kSlots> k;
    k.fill(kEmpty);
    return k;
  }();
  std::array<uint8_t, kSlots> values_{};
  std::vector<Rgb> colours_;
};

// Palette lookups for the quantised path, remembering recent colours: rendered frames repeat a
// few colours over large areas, and the network search is the costly part of the mapping.
void map_to_network(const NeuQuant& quant, const uint8_t* rgba, size_t pixels, uint8_t* out) {
  constexpr uint32_t kCacheSlots = 4096;
  std::vector<uint32_t> cached_key(kCacheSlots, ~0u);
  std::vector<uint8_t> cached_index(kCacheSlots, 0);
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgba + 4 * i;
    uint32_t key = rgb_key(p);
    uint32_t slot = (key * 2654435761u) >> 20;
    if (cached_key[slot] != key) {
      cached_key[slot] = key;
      cached_index[slot] = quant.index_of(p[0], p[1], p[2]);
    }
    out[i] = cached_index[slot];
  }
}

}  // namespace

GifFrame build_gif_frame(const uint8_t* rgba, uint16_t width, uint16_t height, int sample_factor) {
  GifFrame frame;
  frame.width = width;
  frame.height = height;
  const size_t pixels = size_t(width) * height;
  frame.indices.resize(pixels);
  ExactPalette exact;
  if (exact.collect(rgba, pixels)) {
    uint32_t last = ~0u;
    uint8_t index = 0;
    for (size_t i = 0; i < pixels; ++i) {
      uint32_t key = rgb_key(rgba + 4 * i);
      if (key != last) index = uint8_t(exact.find(key));
      last = key;
      frame.indices[i] = index;
    }
    frame.palette = std::move(exact.colours());
    return frame;
  }
  NeuQuant quant(rgba, pixels, 4, sample_factor);
  map_to_network(quant, rgba, pixels, frame.indices.data());
  frame.palette = quant.palette();
  return frame;
}

}  // namespace cv::codec
