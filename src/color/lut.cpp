#include "color/lut.h"

#include <algorithm>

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

void map_entry_chunks(const ColorMapper& mapper, const double* values, size_t n,
                      const EntryConsumer& consume) {
  // A full table holds every index; a short one is checked value by value on the calling thread,
  // so that the failure surfaces in order.
  const bool full_table = mapper.lut() && mapper.lut()->size() >= 1024;
  const size_t chunks = (n + MAP_CHUNK - 1) / MAP_CHUNK;
  auto run = [&](size_t chunk) {
    const size_t begin = chunk * MAP_CHUNK, count = std::min(n - begin, MAP_CHUNK);
    std::vector<uint16_t> entries(count);
    for (size_t i = 0; i < count; ++i) {
      auto mapped = mapper.map(values[begin + i]);
      if (!mapped) {
        entries[i] = NO_COLOR;
        continue;
      }
      if (!full_table) mapper.entry(mapped->index);
      entries[i] = mapped->index;
    }
    consume(chunk, begin, entries.data(), count);
  };
  if (chunks <= 1 || !full_table) {
    for (size_t c = 0; c < chunks; ++c) run(c);
    return;
  }
  parallel::for_each_index(chunks, run);
}

void map_to_entries(const ColorMapper& mapper, const double* values, size_t n, uint16_t* out) {
  map_entry_chunks(mapper, values, n,
                   [out](size_t, size_t begin, const uint16_t* entries, size_t count) {
                     std::copy(entries, entries + count, out + begin);
                   });
}

}  // namespace cv
