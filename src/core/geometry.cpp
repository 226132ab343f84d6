#include "core/geometry.h"

#include <algorithm>
#include <numbers>

namespace cv {

CircleArcs circle_arcs(double r, double tolerance) {
  double s = std::fabs(r) / tolerance;
  // Four arcs stay within the tolerance below this ratio of radius to tolerance.
  if (!(s >= 5099.959200326397)) return {4, 0.551915024494};
  // Astronomic (or infinite) radii would ask for unbounded arc counts; the cap keeps the path
  // finite while leaving every drawable radius untouched.
  constexpr double kMaxArcs = 4096;
  int n = int(std::min(kMaxArcs, std::ceil(std::pow(1.1163 * s, 0.16666666666666666))));
  return {n, (4.0 / 3.0) * std::tan((std::numbers::pi / 2) / n)};
}

void append_circle(Path& path, double cx, double cy, double r, double tolerance) {
  auto [n, k] = circle_arcs(r, tolerance);
  path.push_back(MoveTo{{cx + r, cy}});
  double delta = 2 * std::numbers::pi / n;
  for (int i = 1; i <= n; ++i) {
    double t0 = (i - 1) * delta, t1 = i * delta;
    double s0 = std::sin(t0), c0 = std::cos(t0);
    double s1 = i == n ? 0.0 : std::sin(t1), c1 = i == n ? 1.0 : std::cos(t1);
    path.push_back(CurveTo{{cx + r * (c0 - k * s0), cy + r * (s0 + k * c0)},
                           {cx + r * (c1 + k * s1), cy + r * (s1 - k * c1)},
                           {cx + r * c1, cy + r * s1}});
  }
  path.push_back(Close{});
}

}  // namespace cv
