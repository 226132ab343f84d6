// Marker stamps: a marker pre-rasterised at 8 x 8 sub-pixel phases and copied to each position.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/scene.h"
#include "raster/pixmap.h"
#include "raster/raster_path.h"

namespace cv::raster {

inline constexpr size_t kMinStampedMarkers = 64;
inline constexpr int32_t kMaxTileSide = 96;

// The columns [begin, end) of each tile row that hold any coverage: copying skips the rest.
struct TileRows {
  std::vector<uint8_t> begin, end;
};
TileRows covered_rows(const Pixmap& tile);

struct StampTiles {
  std::vector<Pixmap> fill;    // 64 tiles, index 8 * phase_y + phase_x
  std::vector<Pixmap> stroke;  // 64 tiles with per-marker colours and a stroke; empty otherwise
  std::vector<TileRows> fill_rows, stroke_rows;  // covered columns of each tile
  int32_t tile_width = 0, tile_height = 0;
  float ox = 0, oy = 0;  // from a tile's top-left corner to the marker centre at phase 0
};

struct MarkerStroke {
  Color color;
  StrokeSettings settings;
};

// Tiles for the shape under the linear part of `t`; none when the shape has no device path or
// needs tiles outside 1..96 pixels.
std::optional<StampTiles> build_stamp_tiles(const NormalPath& shape, std::optional<Color> fill,
                                            const std::optional<MarkerStroke>& stroke,
                                            FillRule rule, bool per_marker_colors, const Affine& t);

// Where mark i lands: the tile index and the tile's top-left device pixel.
struct StampPlacement {
  int32_t px = 0, py = 0;
  uint32_t tile = 0;
  uint32_t mark = 0;
};
StampPlacement place_stamp(const StampTiles& tiles, double x, double y, uint32_t mark);

// Composites one tile at (px, py) into a premultiplied destination with the exact integer
// arithmetic of stamping; `mask` has the destination's size; `tint` colours a coverage tile;
// `rows`, when given, limits each row to its covered columns.
void blit_tile(uint8_t* dst, uint32_t width, uint32_t height, const Pixmap& tile, int32_t px,
               int32_t py, const uint8_t* mask, const Color* tint, const TileRows* rows = nullptr);

}  // namespace cv::raster
