// Glyph outlines of text nodes, unhinted, as device-space edge sets.
#pragma once

#include <optional>
#include <vector>

#include "core/result.h"
#include "core/scene.h"
#include "raster/edges.h"
#include "raster/raster_path.h"

namespace cv::raster {

// Receives outline calls (font units already scaled to the size, y up) and builds a path with the
// pen origin at (origin_x, origin_y) in the page's y-down orientation.
class GlyphPen {
 public:
  GlyphPen(float origin_x, float origin_y) : ox_(origin_x), oy_(origin_y) {}
  void move_to(float x, float y) { builder_.move_to(ox_ + x, oy_ - y); }
  void line_to(float x, float y) { builder_.line_to(ox_ + x, oy_ - y); }
  void quad_to(float cx, float cy, float x, float y) {
    builder_.quad_to(ox_ + cx, oy_ - cy, ox_ + x, oy_ - y);
  }
  void cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
    builder_.cubic_to(ox_ + c1x, oy_ - c1y, ox_ + c2x, oy_ - c2y, ox_ + x, oy_ - y);
  }
  void close() { builder_.close(); }
  // None for fewer than two points or a degenerate bounding box.
  std::optional<NormalPath> finish();

 private:
  float ox_, oy_;
  NormalPathBuilder builder_;
};

// One filled shape per drawn glyph of the node, in drawing order, under `t`. Fails with
// "invalid font data" when a run's face cannot be read.
Result<std::vector<EdgeSet>> text_glyph_edges(const TextNode& node, const Affine& t,
                                              const EdgeLayout& layout);

}  // namespace cv::raster
