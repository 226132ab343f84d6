// Scene paths as rasteriser input: the path-builder rules, and stroke settings.
#pragma once

#include <agg_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/scene.h"

namespace cv {

// A path in 32-bit float coordinates, readable as an AGG vertex source.
struct RasterPath {
  struct Vertex {
    float x, y;
    unsigned cmd;
  };
  std::vector<Vertex> vertices;
  float left = 0, top = 0, right = 0, bottom = 0;  // bounds over every point, control points too
};

// Reads a RasterPath as an AGG vertex source; each reader has its own cursor, so one path can be
// read by several threads at once.
class RasterPathReader {
 public:
  explicit RasterPathReader(const RasterPath& path) : path_(&path) {}
  void rewind(unsigned) { cursor_ = 0; }
  unsigned vertex(double* x, double* y) {
    if (cursor_ >= path_->vertices.size()) return agg::path_cmd_stop;
    const RasterPath::Vertex& v = path_->vertices[cursor_++];
    *x = v.x, *y = v.y;
    return v.cmd;
  }

 private:
  const RasterPath* path_;
  size_t cursor_ = 0;
};

// Builds a RasterPath with the usual builder rules: a segment without a preceding move starts at
// the last move point (or the origin), a move after a move replaces it, a repeated close is
// dropped, and a trailing move is discarded.
class RasterPathBuilder {
 public:
  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float cx, float cy, float x, float y);
  void cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void close();
  // None for fewer than two points or bounds that are not finite.
  std::optional<RasterPath> finish();

 private:
  void begin_segment();
  void push(float x, float y, unsigned cmd);

  RasterPath path_;
  bool open_ = false;  // a subpath is in progress (its move has been emitted)
  bool last_is_move_ = false, last_is_close_ = false;
  float move_x_ = 0, move_y_ = 0;
};

std::optional<RasterPath> to_raster_path(const Path& elements);

// Stroke settings as the rasteriser takes them; `dash` is empty for a solid stroke.
struct StrokeSettings {
  float width = 1;
  float miter_limit = 4;  // the scene model has none; this is the customary default
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Round;
  std::vector<float> dash;

  // A stroke that cannot cover anything (zero, negative or non-finite width) is not drawn.
  bool draws() const { return width > 0 && width <= 3.0e38f; }
};

StrokeSettings to_raster_stroke(const Stroke& stroke);

}  // namespace cv
