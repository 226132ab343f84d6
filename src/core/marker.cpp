/*
 * Builds scatter-marker outlines as scene path elements centred on the origin, appended to the
 * caller's path without clearing it. append_marker maps a one-character name to one of three
 * outputs: two open segments, a closed polygon, or a flattened circle. append_open_marker_outline
 * turns the two strokes of "+" or "x" into closed rounded bars that can be filled.
 */
#include "core/marker.h"

#include <cmath>

#include "core/geometry.h"

namespace cv {

namespace {

// Flattening tolerance of circle markers, in points.
constexpr double kCircleTolerance = 0.2;
// Arm length of a quarter-circle cubic arc.
constexpr double kQuarterArm = 0.551915024494;

// The first point becomes a MoveTo, the rest LineTo, then a Close; a four-point square adds six
// elements.
void polygon(Path& path, std::initializer_list<Point> points) {
  bool first = true;
  for (Point p : points) {
    if (first) {
      path.push_back(MoveTo{p});
    } else {
      path.push_back(LineTo{p});
    }
    first = false;
  }
  path.push_back(Close{});
}

void segment(Path& path, Point a, Point b) {
  path.push_back(MoveTo{a});
  path.push_back(LineTo{b});
}

// The segment a-b widened to half-width h with semicircular ends.
void append_rounded_bar(Path& path, Point a, Point b, double h) {
  double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
  // A zero-length bar takes the x direction, so a == b yields a full circle of radius h instead of
  // dividing by zero.
  Point u = len > 0 ? Point{dx / len, dy / len} : Point{1, 0};
  Point n{-u.y, u.x};
  // at(c, su, sn) is c moved su half-widths along the bar and sn half-widths across it.
  auto at = [&](Point c, double su, double sn) {
    return Point{c.x + h * (su * u.x + sn * n.x), c.y + h * (su * u.y + sn * n.y)};
  };
  const double k = kQuarterArm;
  path.push_back(MoveTo{at(a, 0, 1)});
  path.push_back(LineTo{at(b, 0, 1)});
  // Two quarter arcs turn around b from one side to the other, forming the round cap; the mirror
  // pair below caps a.
  path.push_back(CurveTo{at(b, k, 1), at(b, 1, k), at(b, 1, 0)});
  path.push_back(CurveTo{at(b, 1, -k), at(b, k, -1), at(b, 0, -1)});
  path.push_back(LineTo{at(a, 0, -1)});
  path.push_back(CurveTo{at(a, -k, -1), at(a, -1, -k), at(a, -1, 0)});
  path.push_back(CurveTo{at(a, -1, k), at(a, -k, 1), at(a, 0, 1)});
  path.push_back(Close{});
}

}  // namespace

bool is_open_marker(std::string_view marker) { return marker == "+" || marker == "x"; }

void append_marker(Path& path, std::string_view marker, double r) {
  // Empty or longer names become '\0' and fall through to the circle.
  char shape = marker.size() == 1 ? marker[0] : '\0';
  switch (shape) {
    case '+':
      segment(path, {-r, 0}, {r, 0});
      segment(path, {0, -r}, {0, r});
      return;
    case 'x':
      segment(path, {-r, -r}, {r, r});
      segment(path, {-r, r}, {r, -r});
      return;
    case 's':
      polygon(path, {{-r, -r}, {r, -r}, {r, r}, {-r, r}});
      return;
    case 'D':
      polygon(path, {{0, -r}, {0.8 * r, 0}, {0, r}, {-0.8 * r, 0}});
      return;
    case '^':
      polygon(path, {{0, -r}, {0.95 * r, 0.8 * r}, {-0.95 * r, 0.8 * r}});
      return;
    case 'v':
      polygon(path, {{0, r}, {-0.95 * r, -0.8 * r}, {0.95 * r, -0.8 * r}});
      return;
    default:
      append_circle(path, 0, 0, r, kCircleTolerance);
  }
}

void append_open_marker_outline(Path& path, std::string_view marker, double r, double width) {
  double h = width / 2;
  // Any name other than "+" gets the diagonal bars of "x".
  if (marker == "+") {
    append_rounded_bar(path, {-r, 0}, {r, 0}, h);
    append_rounded_bar(path, {0, -r}, {0, r}, h);
  } else {
    append_rounded_bar(path, {-r, -r}, {r, r}, h);
    append_rounded_bar(path, {-r, r}, {r, -r}, h);
  }
}

}  // namespace cv
