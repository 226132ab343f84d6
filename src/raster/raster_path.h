// Normal paths as rasteriser input, and stroke settings.
#pragma once

#include <agg_basics.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/normal_path.h"
#include "core/scene.h"

namespace cv::raster {

static_assert(kPathStop == agg::path_cmd_stop && kPathMoveTo == agg::path_cmd_move_to &&
              kPathLineTo == agg::path_cmd_line_to && kPathQuadTo == agg::path_cmd_curve3 &&
              kPathCubicTo == agg::path_cmd_curve4 &&
              kPathClose == (unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close)));

// Reads a NormalPath as an AGG vertex source (the command values are AGG's); each reader has its
// own cursor, so one path can be read by several threads at once.
class RasterPathReader {
 public:
  explicit RasterPathReader(const NormalPath& path) : path_(&path) {}
  void rewind(unsigned) { cursor_ = 0; }
  unsigned vertex(double* x, double* y) {
    if (cursor_ >= path_->vertices.size()) return agg::path_cmd_stop;
    const NormalPath::Vertex& v = path_->vertices[cursor_++];
    *x = v.x, *y = v.y;
    return v.cmd;
  }

 private:
  const NormalPath* path_;
  size_t cursor_ = 0;
};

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

}  // namespace cv::raster
