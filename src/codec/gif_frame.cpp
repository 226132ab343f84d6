#include "codec/gif_frame.h"

#include <algorithm>
#include <array>
#include <cstdlib>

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

// Colours with the number of pixels each covers.
class ColourCounts {
 public:
  void add(uint32_t key, uint32_t pixels) {
    if (2 * (used_ + 1) > keys_.size()) grow();
    const size_t mask = keys_.size() - 1;
    size_t s = slot(key);
    while (keys_[s] != kEmpty && keys_[s] != key) s = (s + 1) & mask;
    if (keys_[s] == kEmpty) keys_[s] = key, ++used_;
    counts_[s] += pixels;
  }
  template <typename F>
  void each(F f) const {
    for (size_t s = 0; s < keys_.size(); ++s) {
      if (keys_[s] != kEmpty) f(keys_[s], counts_[s]);
    }
  }

 private:
  static constexpr uint32_t kEmpty = ~0u;  // no 24-bit key has this value
  // The high bits of a multiplicative hash: the low ones would follow the blue channel only.
  size_t slot(uint32_t key) const { return (key * 2654435761u) >> (32 - bits_); }
  void grow() {
    std::vector<uint32_t> keys = std::move(keys_), counts = std::move(counts_);
    bits_ = keys.empty() ? 10 : bits_ + 1;
    keys_.assign(size_t(1) << bits_, kEmpty);
    counts_.assign(keys_.size(), 0);
    const size_t mask = keys_.size() - 1;
    for (size_t s = 0; s < keys.size(); ++s) {
      if (keys[s] == kEmpty) continue;
      size_t t = slot(keys[s]);
      while (keys_[t] != kEmpty) t = (t + 1) & mask;
      keys_[t] = keys[s], counts_[t] = counts[s];
    }
  }
  std::vector<uint32_t> keys_, counts_;
  int bits_ = 0;
  size_t used_ = 0;
};

int l1(const Rgb& a, const uint8_t* p) {
  return std::abs(a[0] - p[0]) + std::abs(a[1] - p[1]) + std::abs(a[2] - p[2]);
}

// Palette lookups for the quantised path, remembering recent colours: rendered frames repeat a
// few colours over large areas, and the network search is the costly part of the mapping.
void map_to_network(const NeuQuant& quant, const uint8_t* rgba, size_t pixels, uint8_t* out) {
  constexpr uint32_t kCacheSlots = 4096;
  std::vector<uint32_t> cached_key(kCacheSlots, ~0u);
  std::vector<uint8_t> cached_index(kCacheSlots, 0);
  uint32_t last = ~0u;
  for (size_t i = 0; i < pixels; ++i) {
    const uint8_t* p = rgba + 4 * i;
    uint32_t key = rgb_key(p);
    if (key == last) {  // runs of one colour
      out[i] = out[i - 1];
      continue;
    }
    last = key;
    uint32_t slot = (key * 2654435761u) >> 20;
    if (cached_key[slot] != key) {
      cached_key[slot] = key;
      cached_index[slot] = quant.index_of(p[0], p[1], p[2]);
    }
    out[i] = cached_index[slot];
  }
}

// NeuQuant learns from a sample of the pixels, so a colour that covers only a few dozen pixels of
// a frame (a marker, a thin line) is rarely seen and ends up mapped to a neighbour learned from the
// large smooth areas, often far off. Each colour covering at least kKeptPixels pixels that lands
// farther than kKeptError from its palette colour takes, exactly, the palette entry that the
// fewest pixels use; this repeats a few times, as the pixels of a given-up entry move to others.
constexpr uint32_t kKeptPixels = 20;
constexpr int kKeptError = 4;  // sum of channel differences
constexpr int kMaxKept = 96;   // entries that may be given up, of 256
constexpr int kKeepRounds = 4;

// How a mapping serves a frame: the pixels on each palette entry, and the colours covering at least
// kKeptPixels pixels that their entry misses by more than kKeptError, the farthest first.
struct Misses {
  std::array<uint64_t, NeuQuant::kNetSize> usage{};
  std::vector<std::pair<int, Rgb>> far;  // error, colour
};

// Most pixels of a noisy frame miss and most of their colours are rare, so misses are first
// counted into hashed bins, and only colours in a full bin are counted exactly. Rendered frames
// paint long runs of one colour, which map to one entry: each run is looked at once.
Misses find_misses(const NeuQuant& quant, const uint8_t* rgba, const uint8_t* indices,
                   size_t pixels) {
  const std::vector<Rgb>& palette = quant.palette();
  constexpr int kBinBits = 18;
  const auto bin = [](uint32_t key) { return (key * 2654435761u) >> (32 - kBinBits); };
  const auto each_run = [&](auto f) {
    for (size_t i = 0; i < pixels;) {
      const uint32_t key = rgb_key(rgba + 4 * i);
      size_t end = i + 1;
      while (end < pixels && rgb_key(rgba + 4 * end) == key) ++end;
      f(i, key, end - i);
      i = end;
    }
  };
  const auto missed = [&](size_t i) { return l1(palette[indices[i]], rgba + 4 * i) > kKeptError; };
  Misses out;
  std::vector<uint8_t> bins(size_t(1) << kBinBits, 0);
  bool any_full = false;
  each_run([&](size_t i, uint32_t key, size_t run) {
    out.usage[indices[i]] += run;
    if (!missed(i)) return;
    uint8_t& b = bins[bin(key)];
    b = uint8_t(std::min<size_t>(kKeptPixels, b + run));
    any_full |= b == kKeptPixels;
  });
  if (!any_full) return out;
  ColourCounts counts;
  each_run([&](size_t i, uint32_t key, size_t run) {
    if (bins[bin(key)] == kKeptPixels && missed(i)) counts.add(key, uint32_t(run));
  });
  counts.each([&](uint32_t key, uint32_t count) {
    if (count < kKeptPixels) return;
    const uint8_t c[3] = {uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)};
    out.far.push_back({l1(palette[quant.index_of(c[0], c[1], c[2])], c), {c[0], c[1], c[2]}});
  });
  std::sort(out.far.begin(), out.far.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  return out;
}

// Maps the pixels to the network, first giving palette entries to frequent colours it misses.
void map_keeping_frequent_colours(NeuQuant& quant, const uint8_t* rgba, size_t pixels,
                                  uint8_t* out) {
  map_to_network(quant, rgba, pixels, out);
  std::array<bool, NeuQuant::kNetSize> kept{};
  int given_up = 0;
  for (int round = 0; round < kKeepRounds && given_up < kMaxKept; ++round) {
    const auto [usage, far] = find_misses(quant, rgba, out, pixels);
    if (far.empty()) return;
    std::vector<uint8_t> free;  // entries that may be given up, the least used first
    for (int i = 0; i < NeuQuant::kNetSize; ++i) {
      if (!kept[size_t(i)]) free.push_back(uint8_t(i));
    }
    std::stable_sort(free.begin(), free.end(),
                     [&counts = usage](uint8_t a, uint8_t b) { return counts[a] < counts[b]; });
    std::vector<std::pair<uint8_t, Rgb>> colours;
    for (const auto& [error, c] : far) {
      if (given_up == kMaxKept || colours.size() == free.size()) break;
      // A colour close to one kept in this round is served by it.
      // (Structured bindings are captured by name: clang before 16 cannot capture them implicitly.)
      const bool served = std::any_of(colours.begin(), colours.end(), [&colour = c](const auto& k) {
        return l1(k.second, colour.data()) <= kKeptError;
      });
      if (served) continue;
      colours.push_back({free[colours.size()], c});
      kept[colours.back().first] = true;
      ++given_up;
    }
    quant.set_colours(colours);
    map_to_network(quant, rgba, pixels, out);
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
  map_keeping_frequent_colours(quant, rgba, pixels, frame.indices.data());
  frame.palette = quant.palette();
  return frame;
}

}  // namespace cv::codec
