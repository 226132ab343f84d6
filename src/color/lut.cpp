#include "color/lut.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "parallel/pool.h"

namespace cv {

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

void map_to_entries(const ColorMapper& mapper, const double* values, size_t n, uint16_t* out) {
  // A full table holds every index; a short one is checked value by value on the calling thread,
  // so that the failure surfaces in order.
  const bool full_table = mapper.lut() && mapper.lut()->size() >= 1024;
  auto run = [&](size_t begin, size_t end) {
    if (full_table) {
      mapper.entry_indices(values + begin, end - begin, out + begin);
      return;
    }
    for (size_t i = begin; i < end; ++i) {
      out[i] = mapper.entry_index(values[i]);
      if (out[i] != NO_COLOR) mapper.entry(uint8_t(out[i]));
    }
  };
  const size_t chunks = (n + MAP_CHUNK - 1) / MAP_CHUNK;
  if (chunks <= 1 || !full_table) {
    run(0, n);
    return;
  }
  parallel::for_each_index(
      chunks, [&](size_t chunk) { run(chunk * MAP_CHUNK, std::min(n, (chunk + 1) * MAP_CHUNK)); });
}

void map_to_rgba(const ColorMapper& mapper, const double* values, size_t n, uint8_t* out) {
  // The 257 possible colours as words, gathered by entry index a block at a time.
  const bool full_table = mapper.lut() && mapper.lut()->size() >= 1024;
  std::array<uint32_t, NO_COLOR + 1> words{};
  if (full_table) {
    for (size_t k = 0; k < NO_COLOR; ++k) std::memcpy(&words[k], mapper.lut()->data() + 4 * k, 4);
  }
  auto run = [&](size_t begin, size_t end) {
    constexpr size_t kBlock = 2048;
    uint16_t entries[kBlock];
    for (size_t start = begin; start < end; start += kBlock) {
      const size_t m = std::min(kBlock, end - start);
      if (full_table) {
        mapper.entry_indices(values + start, m, entries);
        for (size_t j = 0; j < m; ++j) std::memcpy(out + 4 * (start + j), &words[entries[j]], 4);
        continue;
      }
      for (size_t j = 0; j < m; ++j) {
        const Color c = entry_color(mapper, mapper.entry_index(values[start + j]));
        const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
        std::memcpy(out + 4 * (start + j), rgba, 4);
      }
    }
  };
  const size_t chunks = (n + MAP_CHUNK - 1) / MAP_CHUNK;
  if (chunks <= 1 || !full_table) {
    run(0, n);
    return;
  }
  parallel::for_each_index(
      chunks, [&](size_t chunk) { run(chunk * MAP_CHUNK, std::min(n, (chunk + 1) * MAP_CHUNK)); });
}

}  // namespace cv
