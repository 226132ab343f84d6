#include "raster/raster_path.h"

#include <cmath>

namespace cv {

void RasterPathBuilder::push(float x, float y, unsigned cmd) {
  path_.vertices.push_back({x, y, cmd});
  last_is_move_ = cmd == agg::path_cmd_move_to;
  last_is_close_ = false;
}

void RasterPathBuilder::move_to(float x, float y) {
  move_x_ = x, move_y_ = y;
  if (last_is_move_) {
    path_.vertices.back().x = x, path_.vertices.back().y = y;
  } else {
    push(x, y, agg::path_cmd_move_to);
  }
  open_ = true;
}

void RasterPathBuilder::begin_segment() {
  if (!open_) move_to(move_x_, move_y_);
}

void RasterPathBuilder::line_to(float x, float y) {
  begin_segment();
  push(x, y, agg::path_cmd_line_to);
}

void RasterPathBuilder::quad_to(float cx, float cy, float x, float y) {
  begin_segment();
  push(cx, cy, agg::path_cmd_curve3);
  push(x, y, agg::path_cmd_curve3);
}

void RasterPathBuilder::cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  begin_segment();
  push(c1x, c1y, agg::path_cmd_curve4);
  push(c2x, c2y, agg::path_cmd_curve4);
  push(x, y, agg::path_cmd_curve4);
}

void RasterPathBuilder::close() {
  if (path_.vertices.empty() || last_is_close_) return;
  path_.vertices.push_back(
      {0, 0, unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close)});
  last_is_move_ = false;
  last_is_close_ = true;
  open_ = false;
}

std::optional<RasterPath> RasterPathBuilder::finish() {
  if (last_is_move_) path_.vertices.pop_back();
  size_t points = 0;
  float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const auto& v : path_.vertices) {
    if (!agg::is_vertex(v.cmd)) continue;
    ++points;
    l = std::fmin(l, v.x), r = std::fmax(r, v.x);
    t = std::fmin(t, v.y), b = std::fmax(b, v.y);
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::nullopt;
  }
  if (points < 2) return std::nullopt;
  path_.left = l, path_.top = t, path_.right = r, path_.bottom = b;
  return std::move(path_);
}

std::optional<RasterPath> to_raster_path(const Path& elements) {
  RasterPathBuilder builder;
  auto f = [](double v) { return static_cast<float>(v); };
  for (const PathElement& element : elements) {
    switch (element.index()) {
      case 0: {
        auto& m = std::get<MoveTo>(element);
        builder.move_to(f(m.p.x), f(m.p.y));
        break;
      }
      case 1: {
        auto& l = std::get<LineTo>(element);
        builder.line_to(f(l.p.x), f(l.p.y));
        break;
      }
      case 2: {
        auto& q = std::get<QuadTo>(element);
        builder.quad_to(f(q.c.x), f(q.c.y), f(q.p.x), f(q.p.y));
        break;
      }
      case 3: {
        auto& c = std::get<CurveTo>(element);
        builder.cubic_to(f(c.c1.x), f(c.c1.y), f(c.c2.x), f(c.c2.y), f(c.p.x), f(c.p.y));
        break;
      }
      default:
        builder.close();
    }
  }
  return builder.finish();
}

StrokeSettings to_raster_stroke(const Stroke& stroke) {
  StrokeSettings s;
  s.width = static_cast<float>(stroke.width);
  s.cap = stroke.cap;
  s.join = stroke.join;
  if (stroke.dash && stroke.dash->size() >= 2 && stroke.dash->size() % 2 == 0) {
    double total = 0;
    bool negative = false;
    for (float v : *stroke.dash) {
      negative |= !(v >= 0);  // NaN counts as invalid too
      total += v;
    }
    if (!negative && std::isfinite(total) && total > 0) s.dash = *stroke.dash;
  }
  return s;
}

}  // namespace cv
