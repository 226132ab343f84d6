// Scene paths in normal form: float coordinates, the path-builder rules applied, bounds known.
// Every renderer reads this one form, so they all agree on what a path draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/scene.h"

namespace cv {

// Vertex commands. The values are the rasteriser's own, so it reads the vertices without
// translation; a curve's control points carry the curve's command, its end point too.
inline constexpr unsigned kPathStop = 0;
inline constexpr unsigned kPathMoveTo = 1;
inline constexpr unsigned kPathLineTo = 2;
inline constexpr unsigned kPathQuadTo = 3;    // one control point, then the end point
inline constexpr unsigned kPathCubicTo = 4;   // two control points, then the end point
inline constexpr unsigned kPathClose = 0x4F;  // end of polygon with the close flag

inline bool is_path_point(unsigned cmd) { return cmd >= kPathMoveTo && cmd <= kPathCubicTo; }

// A path in 32-bit float coordinates.
struct NormalPath {
  struct Vertex {
    float x, y;
    unsigned cmd;
  };
  std::vector<Vertex> vertices;
  float left = 0, top = 0, right = 0, bottom = 0;  // bounds over every point, control points too
};

// Builds a NormalPath with the usual builder rules: a segment without a preceding move starts at
// the last move point (or the origin), a move after a move replaces it, a repeated close is
// dropped, and a trailing move is discarded.
class NormalPathBuilder {
 public:
  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float cx, float cy, float x, float y);
  void cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void close();
  // None for fewer than two points or bounds that are not finite.
  std::optional<NormalPath> finish();

 private:
  void begin_segment();
  void push(float x, float y, unsigned cmd);

  NormalPath path_;
  bool open_ = false;  // a subpath is in progress (its move has been emitted)
  bool last_is_move_ = false, last_is_close_ = false;
  float move_x_ = 0, move_y_ = 0;
};

std::optional<NormalPath> normalize_path(const Path& elements);

}  // namespace cv
