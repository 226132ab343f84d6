// The built-in colormap tables and categorical palettes: constant data compiled into the module
// (written by tools/gen_colormaps.py into colormap_data.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace cv::color::colormap_data {

enum class Category : uint8_t {
  PerceptuallyUniform = 0,
  Sequential = 1,
  Diverging = 2,
  Cyclic = 3,
  Miscellaneous = 4,
};

inline constexpr size_t TABLE_ENTRIES = 256;
inline constexpr size_t TABLE_BYTES = TABLE_ENTRIES * 3;
inline constexpr size_t TABLE_COUNT = 122;
inline constexpr size_t COLORMAP_COUNT = 127;
inline constexpr size_t PALETTE_COUNT = 25;

struct ColormapEntry {
  const char* name;
  uint16_t table;  // index into TABLES; aliases share one
  Category category;
};

struct PaletteEntry {
  const char* name;
  uint16_t first;  // first colour in PALETTE_BYTES (in colours, not bytes)
  uint16_t count;
};

// TABLE_COUNT tables of 256 (r, g, b) entries, one block.
extern const uint8_t TABLES[TABLE_COUNT * TABLE_BYTES];
// In ASCII byte order of the names.
extern const ColormapEntry COLORMAPS[COLORMAP_COUNT];
// Every palette's colours as (r, g, b) bytes, palettes back to back.
extern const uint8_t PALETTE_BYTES[];
extern const PaletteEntry PALETTES[PALETTE_COUNT];

}  // namespace cv::color::colormap_data
