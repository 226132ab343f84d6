// Shared geometry: circles as cubic Bézier arcs, and the rounding convention of the system.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/scene.h"

namespace cv {

// Number of arcs and arm length used to draw a circle of radius r within `tolerance` points.
struct CircleArcs {
  int count;
  double arm;
};
CircleArcs circle_arcs(double r, double tolerance);

// Appends MoveTo (cx + r, cy), the arcs with increasing angle (clockwise on a y-down page), Close.
void append_circle(Path& path, double cx, double cy, double r, double tolerance);

// Rounds halves away from zero and saturates into [lo, hi]; NaN gives 0 (then clamped).
inline int64_t round_saturate(double v, int64_t lo, int64_t hi) {
  if (std::isnan(v)) return lo > 0 ? lo : (hi < 0 ? hi : 0);
  double r = std::round(v);
  if (r <= double(lo)) return lo;
  if (r >= double(hi)) return hi;
  return int64_t(r);
}

}  // namespace cv
