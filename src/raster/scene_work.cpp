/*
 * Estimates the work of drawing a node list as a saturating sum of per-node costs in device units,
 * which decides on banding. Paths count elements times device height, text counts glyphs times
 * their scaled size, images one per 32 pixels of device area, and markers their count times the
 * device box area of their shape; groups add up their children under their transform.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/render.h"

namespace cv::raster {
namespace {

// NaN and non-positive values give 0; values at or past 2^64 give the maximum.
uint64_t saturate_u64(double v) {
  if (!(v > 0)) return 0;
  if (v >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return uint64_t(v);
}

// Clamps at the maximum instead of wrapping.
uint64_t add_saturate(uint64_t a, uint64_t b) {
  return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                      : a + b;
}

struct Box {
  double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  void add(Point p) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  // A box no point was added to stays empty.
  bool empty() const { return !(left <= right && top <= bottom); }
};

Box path_box(const Path& path) {
  Box box;
  for (const PathElement& e : path) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, QuadTo>) box.add(v.c);
          if constexpr (std::is_same_v<T, CurveTo>) box.add(v.c1), box.add(v.c2);
          if constexpr (!std::is_same_v<T, Close>) box.add(v.p);
        },
        e);
  }
  return box;
}

// Device box of a local box's four mapped corners.
Box device_box(const Box& local, const Affine& t) {
  Box box;
  // An empty local box gives an empty device box.
  if (local.empty()) return box;
  for (Point p : {Point{local.left, local.top}, Point{local.right, local.top},
                  Point{local.right, local.bottom}, Point{local.left, local.bottom}}) {
    box.add(t.apply(p));
  }
  return box;
}

uint64_t node_work(const Node& node, const Affine& t) {
  return std::visit(
      [&](const auto& v) -> uint64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PathNode>) {
          const Box box = device_box(path_box(v.path), t);
          // 10 elements spanning 50 device rows cost 500; a flat path costs one per element, as
          // its height counts as at least 1.
          const double h = box.empty() ? 0 : box.bottom - box.top;
          return saturate_u64(double(v.path.size()) * std::max(1.0, h));
        } else if constexpr (std::is_same_v<T, TextNode>) {
          double sum = 0;
          for (const GlyphRun& run : v.runs) {
            // Glyph size is scaled by the vertical factor only, and each glyph costs at least 1.
            sum += std::max(1.0, double(run.size) * std::fabs(t.d)) * double(run.glyphs.size());
          }
          return saturate_u64(sum);
        } else if constexpr (std::is_same_v<T, ImageNode>) {
          const Box box = device_box({v.x0, v.y0, v.x1, v.y1}, t);
          const double area = (box.right - box.left) * (box.bottom - box.top);
          // A 1000 by 1000 device image costs 1000000 >> 5 = 31250.
          return saturate_u64(area) >> 5;
        } else if constexpr (std::is_same_v<T, MarkersNode>) {
          const Box box = device_box(path_box(v.path), t);
          const double w = box.empty() ? 0 : box.right - box.left;
          const double h = box.empty() ? 0 : box.bottom - box.top;
          // 1000 marks of a 4 by 4 device shape cost 16000.
          return saturate_u64(double(v.positions.size()) * std::max(1.0, w) * std::max(1.0, h));
        } else {
          return scene_work(v.children, t.then_inner(v.transform));
        }
      },
      static_cast<const Node::variant&>(node));
}

}  // namespace

uint64_t scene_work(const std::vector<Node>& nodes, const Affine& t) {
  uint64_t total = 0;
  for (const Node& node : nodes) total = add_saturate(total, node_work(node, t));
  return total;
}

}  // namespace cv::raster
