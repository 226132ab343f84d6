// Iso-lines by marching squares and filled contour bands rasterised on an upsampled grid. Both
// work in grid index coordinates: x is the column, y the row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/scene.h"

namespace cv::data {

// The shape check shared by both kernels: w * h must fit in 64 bits and `len` must hold that many
// values (extra values are ignored). `name` is the calling function's.
Status check_grid(size_t len, uint64_t w, uint64_t h, const std::string& name);

// One segment of an iso-line inside one cell, with the keys of the edges its ends lie on. Grid
// point (r, c) owns the edge to its right (key 2(r w + c)) and the one below it (key 2(r w + c) +
// 1).
struct IsoSeg {
  Point a, b;
  uint64_t ka, kb;
};

// The segments of one level over a w x h grid (w, h >= 2), cells in row-major order.
std::vector<IsoSeg> march_level(const double* values, size_t w, size_t h, double level);

struct Polyline {
  size_t level;  // index into the levels
  bool closed;   // the start point is not repeated at the end
  std::vector<Point> points;
};

// Joins segments sharing edges: open lines first (walks from an edge used once), then loops.
std::vector<Polyline> stitch(const std::vector<IsoSeg>& segments, size_t level);

// Every level's polylines in level order. The grid must have passed check_grid.
std::vector<Polyline> contour_lines(const double* values, uint64_t w, uint64_t h,
                                    const double* levels, size_t nlevels);

// The filled image's size: up (w - 1) + 1 by up (h - 1) + 1 pixels with up = max(upsample, 1).
// Exact even where it exceeds 64 bits, so that a size guard sees the true figure.
struct FillSize {
  unsigned __int128 width, height;
  double bytes() const { return double(width) * double(height) * 4; }
};
// Nothing when there is nothing to fill (fewer than 2 edges, rows or columns).
std::optional<FillSize> contourf_size(uint64_t w, uint64_t h, size_t nedges, uint64_t upsample);
std::string to_decimal(unsigned __int128 v);

struct FilledImage {
  Bytes rgba;  // width * height * 4 bytes, top row first
  uint64_t width = 0, height = 0;
};

// Bands between ascending edges, coloured from band_lut (4 bytes per band), pixels whose bilinear
// value lies outside the edges (or touches a non-finite sample) transparent. The grid must have
// passed check_grid. A table too short for a band that a pixel needs is an internal failure.
FilledImage contourf_image(const double* values, uint64_t w, uint64_t h, const double* edges,
                           size_t nedges, const Bytes& band_lut, uint64_t upsample);

}  // namespace cv::data
