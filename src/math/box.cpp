#include "math/box.h"

namespace cv::math {

void translate_path(Path& path, double dx, double dy) {
  auto move = [&](Point& p) { p.x += dx, p.y += dy; };
  for (PathElement& e : path) {
    std::visit(
        [&](auto& el) {
          using T = std::decay_t<decltype(el)>;
          if constexpr (std::is_same_v<T, MoveTo> || std::is_same_v<T, LineTo>) {
            move(el.p);
          } else if constexpr (std::is_same_v<T, QuadTo>) {
            move(el.c), move(el.p);
          } else if constexpr (std::is_same_v<T, CurveTo>) {
            move(el.c1), move(el.c2), move(el.p);
          }
        },
        e);
  }
}

Draw Draw::glyphs(GlyphRun run, double dx, double dy) {
  Draw d;
  d.kind = Kind::Run;
  d.run = std::move(run);
  d.dx = dx, d.dy = dy;
  return d;
}

Draw Draw::fill(Path path, std::optional<Color> color) {
  Draw d;
  d.kind = Kind::Fill;
  d.path = std::move(path);
  d.color = color;
  return d;
}

Draw Draw::stroke(Path path, double width) {
  Draw d;
  d.kind = Kind::Stroke;
  d.path = std::move(path);
  d.stroke_width = width;
  return d;
}

void BoxBuilder::place(const Box& box, double dx, double dy) {
  for (const Draw& d : box.draws) {
    draws.push_back(d);
    Draw& moved = draws.back();
    if (moved.kind == Draw::Kind::Run) {
      moved.dx += dx, moved.dy += dy;
    } else {
      translate_path(moved.path, dx, dy);
    }
  }
}

Path rect_path(double x0, double y0, double x1, double y1) {
  return {MoveTo{{x0, y0}}, LineTo{{x1, y0}}, LineTo{{x1, y1}}, LineTo{{x0, y1}}, Close{}};
}

Path stroke_poly(const std::vector<Point>& points) {
  Path path;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      path.push_back(MoveTo{points[i]});
    } else {
      path.push_back(LineTo{points[i]});
    }
  }
  return path;
}

}  // namespace cv::math
