// Flattened device-space geometry, built once per render and rasterised band by band.
//
// A filled shape is kept as its directed edges: the coverage a rasteriser accumulates is a sum over
// edges, so a band can feed only the edges that reach its rows. Large sets are binned into slabs of
// page rows, as tall as the bands of a banded render (so each band reads one slab) and
// kDefaultSlabRows otherwise (so one tall band rasterises in pieces of bounded cell memory).
#pragma once

#include <agg_trans_affine.h>

#include <cstdint>
#include <span>
#include <vector>

#include "raster/raster_path.h"

namespace cv::raster {

inline constexpr int32_t kDefaultSlabRows = 32;

struct Edge {
  float x0, y0, x1, y1;
};

struct EdgeSet {
  std::vector<Edge> edges;           // slab-major when binned
  std::vector<uint32_t> slab_start;  // binned: edges of slab first_slab + i are [i] .. [i + 1]
  int32_t first_slab = 0;
  int32_t slab_rows = kDefaultSlabRows;
  float top = 0, bottom = 0, left = 0, right = 0;  // device bounds of all edges
  bool valid = false;  // false when empty or when a coordinate is not finite
  // Share of the covered area that is painted: below 1 only for a dashed stroke whose pattern is
  // too fine to resolve, drawn as its outline at the pattern's coverage.
  float coverage = 1.0f;

  bool binned() const { return !slab_start.empty(); }
  int32_t slab_count() const { return binned() ? int32_t(slab_start.size()) - 1 : 0; }
  std::span<const Edge> slab(int32_t s) const {
    uint32_t i = uint32_t(s - first_slab);
    return {edges.data() + slab_start[i], edges.data() + slab_start[i + 1]};
  }
};

// How device geometry is laid out: page geometry is binned by page rows; marker shapes, which are
// translated to every position, are kept whole.
struct EdgeLayout {
  bool bin = false;
  int64_t page_rows = 0;
  int32_t slab_rows = kDefaultSlabRows;
};

// Edges of the filled path under `m` (curves flattened in device space).
EdgeSet fill_edges(const NormalPath& path, const agg::trans_affine& m, const EdgeLayout& layout);

// Edges of the stroke outline (non-zero fill) of the path under `m`; invalid when the stroke draws
// nothing.
EdgeSet stroke_edges(const NormalPath& path, const StrokeSettings& stroke,
                     const agg::trans_affine& m, const EdgeLayout& layout);

// An affine in the rasteriser's precision: the scene's f64 matrix rounded to f32 components.
agg::trans_affine raster_affine(const Affine& t);

}  // namespace cv::raster
