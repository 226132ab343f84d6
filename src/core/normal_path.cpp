/*
 * Turns scene paths into flat NormalPath vertex lists. normalize_path narrows each element to
 * float and forwards it to the matching NormalPathBuilder call. finish, called once at the end,
 * drops a trailing move, computes bounds and rejects degenerate or non-finite paths. The builder's
 * flags and remembered move point carry the rules from one call to the next.
 */
#include "core/normal_path.h"

#include <cmath>

namespace cv {

void NormalPathBuilder::push(float x, float y, unsigned cmd) {
  path_.vertices.push_back({x, y, cmd});
  // Any drawn vertex clears last_is_close_, so a close after it is kept.
  last_is_move_ = cmd == kPathMoveTo;
  last_is_close_ = false;
}

void NormalPathBuilder::move_to(float x, float y) {
  move_x_ = x, move_y_ = y;
  if (last_is_move_) {
    // A move straight after a move overwrites that vertex instead of adding one.
    path_.vertices.back().x = x, path_.vertices.back().y = y;
  } else {
    push(x, y, kPathMoveTo);
  }
  open_ = true;
}

void NormalPathBuilder::begin_segment() {
  // After a close, or before any move, drawing reopens at the last move point, initially (0, 0).
  if (!open_) move_to(move_x_, move_y_);
}

void NormalPathBuilder::line_to(float x, float y) {
  begin_segment();
  push(x, y, kPathLineTo);
}

void NormalPathBuilder::quad_to(float cx, float cy, float x, float y) {
  begin_segment();
  push(cx, cy, kPathQuadTo);
  push(x, y, kPathQuadTo);
}

void NormalPathBuilder::cubic_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  begin_segment();
  push(c1x, c1y, kPathCubicTo);
  push(c2x, c2y, kPathCubicTo);
  push(x, y, kPathCubicTo);
}

void NormalPathBuilder::close() {
  if (path_.vertices.empty() || last_is_close_) return;
  // Close carries no position; its coordinates are placeholders.
  path_.vertices.push_back({0, 0, kPathClose});
  last_is_move_ = false;
  last_is_close_ = true;
  open_ = false;
}

std::optional<NormalPath> NormalPathBuilder::finish() {
  if (last_is_move_) path_.vertices.pop_back();
  size_t points = 0;
  float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const auto& v : path_.vertices) {
    if (!is_path_point(v.cmd)) continue;
    ++points;
    l = std::fmin(l, v.x), r = std::fmax(r, v.x);
    t = std::fmin(t, v.y), b = std::fmax(b, v.y);
    // fmin and fmax skip NaN, so only this check rejects NaN points.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return std::nullopt;
  }
  // A lone move was popped above, giving zero points; a move plus one line gives two and passes.
  if (points < 2) return std::nullopt;
  path_.left = l, path_.top = t, path_.right = r, path_.bottom = b;
  return std::move(path_);
}

std::optional<NormalPath> normalize_path(const Path& elements) {
  NormalPathBuilder builder;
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

}  // namespace cv
