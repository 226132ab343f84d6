#include "color/lut.h"

#include <algorithm>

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

}  // namespace cv::color
