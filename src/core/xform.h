// Data-transform fast paths: raw data arrays mapped through axis scales and a per-axis linear
// device transform into one node each.
#pragma once

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "core/scale.h"
#include "core/scene.h"

namespace cv {

// (x, y) -> (ax * Sx(x) + bx, ay * Sy(y) + by); a non-finite result marks a missing point.
struct DeviceMap {
  ScaleFn sx, sy;
  double ax = 1, bx = 0, ay = 1, by = 0;

  Point map(double x, double y) const { return {ax * sx.forward(x) + bx, ay * sy.forward(y) + by}; }
};

// Parses the scale names (exact, case-sensitive; anything else is linear).
DeviceMap make_device_map(std::string_view x_scale, std::string_view y_scale, double ax, double bx,
                          double ay, double by);

inline bool is_finite(Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Drops points that stay within `tolerance` of the line they extend; keeps the first and last
// point and every turning point that falls behind its anchor. With a NaN tolerance only
// reversals are kept.
std::vector<Point> simplify_run(const std::vector<Point>& run, double tolerance);

struct LineXform {
  const double* xs;
  const double* ys;
  size_t count;  // points used: the shorter of the two arrays
  bool simplify = true;
  double threshold = 0.1;
};
// A polyline broken at missing points; each run of finite points is one subpath.
Path line_xform_path(const DeviceMap& map, const LineXform& line);

struct LineStrokeStyle {
  Color color;
  double width = 1.0;
  std::optional<std::vector<float>> dash;
  std::string_view cap = "round", join = "round";
};
PathNode line_xform_node(const DeviceMap& map, const LineXform& line, const LineStrokeStyle& style);

struct BandXform {
  const double* seq;
  const double* lo;
  const double* hi;
  size_t count;  // the shortest of the three arrays
  bool swap_axes = false;
};
// The closed band polygon (lower curve forward, upper curve back); none with under 3 points.
std::optional<PathNode> band_xform_node(const DeviceMap& map, const BandXform& band, Color fill);

struct MarkerStyle {
  std::string_view marker;
  double diameter = 0;
  std::optional<Color> edge_color;
  double edge_width = 1.0;
};
MarkersNode markers_xform_node(const DeviceMap& map, const double* xs, const double* ys,
                               size_t count, const MarkerStyle& style, Color fill);
// One fill colour per retained point; `count` is the shortest of xs, ys and colors.
MarkersNode markers_xform_colored_node(const DeviceMap& map, const double* xs, const double* ys,
                                       const Color* colors, size_t count, const MarkerStyle& style);

}  // namespace cv
