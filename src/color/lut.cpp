#include "color/lut.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "parallel/parallel.h"

namespace cv::color {

Result<Bytes> rgba_lut(const std::vector<Rgb8>& table, double alpha) {
  if (table.size() != 256) return value_error("colormap_rgba_lut needs exactly 256 entries");
  uint8_t a = unit_to_byte(alpha);
  Bytes lut(1024);
  for (size_t i = 0; i < 256; ++i) {
    lut[4 * i] = table[i][0];
    lut[4 * i + 1] = table[i][1];
    lut[4 * i + 2] = table[i][2];
    lut[4 * i + 3] = a;
  }
  return lut;
}

namespace {

// run(begin, end) over [0, n): in chunks on the pool when `spread`, else in one go on this
// thread.
template <typename Run>
void in_chunks(size_t n, bool spread, Run&& run) {
  const size_t chunks = (n + MAP_CHUNK - 1) / MAP_CHUNK;
  if (chunks <= 1 || !spread) {
    run(0, n);
    return;
  }
  parallel::for_each_index(
      chunks, [&](size_t chunk) { run(chunk * MAP_CHUNK, std::min(n, (chunk + 1) * MAP_CHUNK)); });
}

bool full_table(const ColorMapper& mapper) { return mapper.lut() && mapper.lut()->size() >= 1024; }

}  // namespace

void map_to_entries(const ColorMapper& mapper, const double* values, size_t n, uint16_t* out) {
  // A full table holds every index; a short one is checked value by value on the calling thread,
  // so that the failure surfaces in order.
  const bool full = full_table(mapper);
  in_chunks(n, full, [&](size_t begin, size_t end) {
    if (full) {
      mapper.entry_indices(values + begin, end - begin, out + begin);
      return;
    }
    for (size_t i = begin; i < end; ++i) {
      out[i] = mapper.entry_index(values[i]);
      if (out[i] != NO_COLOR) mapper.entry(uint8_t(out[i]));
    }
  });
}

void map_to_rgba(const ColorMapper& mapper, const double* values, size_t n, uint8_t* out) {
  // The colours of the table's entries as words (NO_COLOR's stays 0), gathered by entry index a
  // block at a time.
  std::array<uint32_t, NO_COLOR + 1> words{};
  const size_t entries = std::min<size_t>(mapper.lut() ? mapper.lut()->size() / 4 : 0, NO_COLOR);
  for (size_t k = 0; k < entries; ++k) std::memcpy(&words[k], mapper.lut()->data() + 4 * k, 4);
  in_chunks(n, full_table(mapper), [&](size_t begin, size_t end) {
    constexpr size_t kBlock = 2048;
    uint16_t index[kBlock];
    for (size_t start = begin; start < end; start += kBlock) {
      const size_t m = std::min(kBlock, end - start);
      map_to_entries(mapper, values + start, m, index);
      for (size_t j = 0; j < m; ++j) std::memcpy(out + 4 * (start + j), &words[index[j]], 4);
    }
  });
}

}  // namespace cv::color
