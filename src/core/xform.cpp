/*
 * Maps raw data arrays through a DeviceMap into single scene nodes: polylines broken at missing
 * points, closed band polygons, and marker nodes with one shared fill or one fill per point. Every
 * builder drops points whose mapped position is not finite. Lines split there into separate
 * subpaths, while bands and markers simply skip them. Line runs of three or more points can be
 * thinned by simplify_run. Dash lists and cap and join names reuse the scene_build helpers.
 */
#include "core/xform.h"

#include <algorithm>
#include <cmath>

#include "core/marker.h"
#include "core/scene_build.h"

namespace cv {

namespace {

// Squared distance, so comparisons against tau2 need no square root.
double dist2(Point a, Point b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// Open markers are stroked at least one point wide so they stay visible; NaN gives 1.
double open_marker_width(double edge_width) { return edge_width > 1.0 ? edge_width : 1.0; }

Stroke round_stroke(Color color, double width) {
  Stroke stroke;
  stroke.color = color;
  stroke.width = width;
  stroke.cap = LineCap::Round;
  stroke.join = LineJoin::Round;
  return stroke;
}

// Needs at least one point. Every caller checks this first: flush tests for an empty run, the band
// needs three points, and simplify_run returns at least one point for a non-empty run.
void append_polyline(Path& path, const std::vector<Point>& points) {
  path.push_back(MoveTo{points.front()});
  for (size_t i = 1; i < points.size(); ++i) path.push_back(LineTo{points[i]});
}

}  // namespace

DeviceMap make_device_map(std::string_view x_scale, std::string_view y_scale, double ax, double bx,
                          double ay, double by) {
  return {ScaleFn::parse(x_scale), ScaleFn::parse(y_scale), ax, bx, ay, by};
}

// The anchor is the last point kept, and dir points from the anchor to the first later point
// farther than the tolerance. For each new point, the largest perpendicular offsets on the left
// and right of that direction are tracked. When their sum exceeds the tolerance, or the point
// falls behind the anchor, the previous point (the candidate) is kept and becomes the new anchor.
// Example with tau=0.1, anchor (0,0) and dir (1,0): (2,0.05) gives 0.05 on the left, and (3,-0.06)
// gives 0.06 on the right. Their sum of 0.11 is over the tolerance, so (2,0.05) is kept.
std::vector<Point> simplify_run(const std::vector<Point>& run, double tolerance) {
  const double tau = tolerance, tau2 = tolerance * tolerance;
  const size_t m = run.size();
  std::vector<Point> out;
  out.reserve(m / 2 + 2);
  if (m == 0) return out;
  out.push_back(run[0]);
  Point anchor = run[0], candidate{}, dir{};
  bool has_dir = false;
  double len2 = 0, max_left = 0, max_right = 0;
  // Square roots of the side maxima, refreshed only when a maximum grows.
  double root_left = 0, root_right = 0;
  // Every comparison with tau and tau2 is written so that a NaN tolerance makes it false.
  for (size_t j = 1; j < m; ++j) {
    const Point q = run[j];
    const bool last = j + 1 == m;
    if (!has_dir) {
      candidate = q;
      if (last) break;
      // Points within the tolerance of the anchor set no direction; they only replace the
      // candidate.
      if (!(dist2(anchor, q) <= tau2)) {
        dir = {q.x - anchor.x, q.y - anchor.y};
        len2 = dist2(anchor, q);
        has_dir = true;
      }
      continue;
    }
    const Point v{q.x - anchor.x, q.y - anchor.y};
    const double dot = dir.x * v.x + dir.y * v.y;
    bool emit = dot < 0;  // behind the anchor: the candidate is a turning point
    if (!emit) {
      // |v|^2 minus the squared projection onto dir is the squared distance from q to the anchor's
      // line. Rounding can push it below zero, and NaN can arise, so both are clamped to 0 below.
      double perp2 = v.x * v.x + v.y * v.y - dot * dot / len2;
      if (!(perp2 > 0)) perp2 = 0;
      double cross = dir.x * v.y - dir.y * v.x;
      if (cross >= 0) {
        if (perp2 > max_left) max_left = perp2, root_left = std::sqrt(perp2);
      } else {
        if (perp2 > max_right) max_right = perp2, root_right = std::sqrt(perp2);
      }
      emit = tau < root_left + root_right;
    }
    if (!emit) {
      candidate = q;
      if (last) break;
      continue;
    }
    out.push_back(candidate);
    anchor = candidate;
    // The offsets are measured from the new anchor, so the old maxima are cleared.
    max_left = max_right = root_left = root_right = 0;
    if (last) break;
    // q starts the next direction only if it is beyond the tolerance from the new anchor.
    if (tau2 < dist2(anchor, q)) {
      dir = {q.x - anchor.x, q.y - anchor.y};
      len2 = dist2(anchor, q);
      candidate = q;
    } else {
      has_dir = false;  // the next point becomes the candidate
    }
  }
  const Point end = run[m - 1];
  // Ensures the run's last point always ends the output, without repeating it.
  if (!(out.back().x == end.x) || !(out.back().y == end.y)) out.push_back(end);
  return out;
}

Path line_xform_path(const DeviceMap& map, const LineXform& line) {
  Path path;
  std::vector<Point> run;
  run.reserve(line.count);
  // Written as a negation so that a NaN threshold still simplifies; only zero or negative
  // thresholds turn it off.
  const bool simplify = line.simplify && !(line.threshold <= 0);
  // flush shares run and path with the loop. Each non-finite point ends the current subpath, and a
  // run of one or two points is emitted unchanged.
  auto flush = [&] {
    if (run.empty()) return;
    if (simplify && run.size() >= 3) {
      append_polyline(path, simplify_run(run, line.threshold));
    } else {
      append_polyline(path, run);
    }
    run.clear();
  };
  for (size_t i = 0; i < line.count; ++i) {
    Point p = map.map(line.xs[i], line.ys[i]);
    if (is_finite(p)) {
      run.push_back(p);
    } else {
      flush();  // a missing point breaks the line
    }
  }
  // Emits the trailing run, which has no missing point after it to flush it.
  flush();
  return path;
}

PathNode line_xform_node(const DeviceMap& map, const LineXform& line,
                         const LineStrokeStyle& style) {
  PathNode node;
  node.path = line_xform_path(map, line);
  Stroke stroke;
  stroke.color = style.color;
  stroke.width = style.width;
  stroke.dash = dash_pattern(style.dash);
  stroke.cap = parse_cap(style.cap);
  stroke.join = parse_join(style.join);
  node.stroke = std::move(stroke);
  return node;
}

std::optional<PathNode> band_xform_node(const DeviceMap& map, const BandXform& band, Color fill) {
  const size_t n = band.count;
  if (n < 2) return std::nullopt;
  std::vector<Point> polygon;
  polygon.reserve(2 * n);
  // With swap_axes, the sequence value maps to y, so the band runs vertically.
  auto retain = [&](double s, double v) {
    Point p = band.swap_axes ? map.map(v, s) : map.map(s, v);
    if (is_finite(p)) polygon.push_back(p);
  };
  for (size_t i = 0; i < n; ++i) retain(band.seq[i], band.lo[i]);
  // The upper curve is walked backwards so that the outline does not cross itself. For n=3, the
  // order is lo0, lo1, lo2, hi2, hi1, hi0.
  for (size_t i = n; i-- > 0;) retain(band.seq[i], band.hi[i]);
  // Dropping non-finite points can leave fewer than three vertices, which gives no polygon.
  if (polygon.size() < 3) return std::nullopt;
  PathNode node;
  node.path.reserve(polygon.size() + 1);
  append_polyline(node.path, polygon);
  node.path.push_back(Close{});
  node.fill = fill;
  return node;
}

MarkersNode markers_xform_node(const DeviceMap& map, const double* xs, const double* ys,
                               size_t count, const MarkerStyle& style, Color fill) {
  MarkersNode node;
  // The marker shape is built once, with radius half the diameter; positions place copies of it.
  append_marker(node.path, style.marker, style.diameter * 0.5);
  node.positions.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Point p = map.map(xs[i], ys[i]);
    if (is_finite(p)) node.positions.push_back(p);
  }
  // An open marker is only stroked, in the edge colour or else the fill colour.
  if (is_open_marker(style.marker)) {
    node.stroke =
        round_stroke(style.edge_color.value_or(fill), open_marker_width(style.edge_width));
  } else {
    node.fill = fill;
    // A filled marker gets an edge only with an explicit edge colour, at exactly the given width.
    if (style.edge_color) node.stroke = round_stroke(*style.edge_color, style.edge_width);
  }
  return node;
}

MarkersNode markers_xform_colored_node(const DeviceMap& map, const double* xs, const double* ys,
                                       const Color* colors, size_t count,
                                       const MarkerStyle& style) {
  MarkersNode node;
  std::vector<Color> kept;
  node.positions.reserve(count);
  kept.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    Point p = map.map(xs[i], ys[i]);
    if (!is_finite(p)) continue;
    node.positions.push_back(p);
    // Colours are kept in step with the retained positions, so colour k still belongs to position
    // k after points are skipped.
    kept.push_back(colors[i]);
  }
  const double r = style.diameter * 0.5;
  if (is_open_marker(style.marker) && !style.edge_color) {
    // Per-point colours only ever fill, and an open marker has nothing to fill: its stroke
    // becomes a filled outline instead, so each mark shows in its own colour.
    append_open_marker_outline(node.path, style.marker, r, open_marker_width(style.edge_width));
  } else {
    append_marker(node.path, style.marker, r);
    if (style.edge_color) node.stroke = round_stroke(*style.edge_color, style.edge_width);
  }
  // With no point retained, the fill stays unset.
  if (!kept.empty()) node.fill = kept.front();
  node.colors = std::move(kept);
  return node;
}

}  // namespace cv
