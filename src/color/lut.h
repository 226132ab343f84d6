// Draw-ready RGBA lookup tables and value-to-colour mapping through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "color/colorspace.h"
#include "core/result.h"
#include "core/scale.h"
#include "core/scene.h"

namespace cv::color {

// 1024 bytes: entry i is (r_i, g_i, b_i, a), a = alpha clamped to [0, 1] in bytes, colours not
// premultiplied. The table must have exactly 256 entries.
Result<Bytes> rgba_lut(const std::vector<Rgb8>& table, double alpha);

// Marks a value the mapper gives no colour (shown as (0, 0, 0, 0)).
inline constexpr uint16_t NO_COLOR = ColorMapper::NO_COLOR;

// Values per task when mapping in parallel.
inline constexpr size_t MAP_CHUNK = size_t(1) << 16;

// Each value's table entry index, or NO_COLOR; out has n entries. An index past the mapper's table
// is an internal failure. Results are collected as indices so that callers can share one result
// object per entry.
void map_to_entries(const ColorMapper& mapper, const double* values, size_t n, uint16_t* out);

// Each value's colour as 4 RGBA bytes into out (4n bytes): the table's entry, or (0, 0, 0, 0) for
// a value without one. Same failures as map_to_entries.
void map_to_rgba(const ColorMapper& mapper, const double* values, size_t n, uint8_t* out);

// The colour of an entry index from map_to_entries.
inline Color entry_color(const ColorMapper& mapper, uint16_t entry) {
  return entry == NO_COLOR ? Color{0, 0, 0, 0} : mapper.entry(uint8_t(entry));
}

}  // namespace cv::color
