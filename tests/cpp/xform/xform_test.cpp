/*
 * Exercises the transforms that turn data arrays into device-space paths and nodes: simplify_run
 * on its own, line_xform_path and line_xform_node for polylines, band_xform_node for filled bands,
 * append_marker for marker shapes, and the two markers_xform functions for scattered marks. Data
 * goes through a DeviceMap from make_device_map, here a linear or log10 x scale multiplied by 1, 2
 * or 10 with no offset, so expected points are easy to work out by hand. Paths are compared as
 * (alternative index, point) pairs through elems. NaN marks a missing value throughout.
 */
#include "core/xform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/marker.h"

namespace cv {
namespace {

// Used both as a missing data value and, in some cases, as a tolerance or width; every comparison
// with it is false.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Points = std::vector<Point>;

// One simplify_run input, its tolerance and the exact point list it must return; name labels any
// failure.
struct SimplifyCase {
  const char* name;
  Points in;
  double tolerance;
  Points out;
};

// 101 points from (0,0) to (100,0), one unit apart, which must collapse to the two ends.
Points collinear_0_to_100() {
  Points p;
  for (int i = 0; i <= 100; ++i) p.push_back({double(i), 0});
  return p;
}

// A reversal past the anchor keeps its turning point, as in {0,0},{10,0},{-5,0}. A turn back that
// stays ahead of the anchor collapses instead: {0,0},{10,0},{5,0} becomes {0,0},{5,0}.
TEST(Simplify, Cases) {
  const std::vector<SimplifyCase> cases = {
      {"collinear", collinear_0_to_100(), 0.1, {{0, 0}, {100, 0}}},
      {"turn behind the anchor", {{0, 0}, {10, 0}, {-5, 0}}, 0.1, {{0, 0}, {10, 0}, {-5, 0}}},
      {"turn ahead of the anchor", {{0, 0}, {10, 0}, {5, 0}}, 0.1, {{0, 0}, {5, 0}}},
      {"wiggle within tolerance",
       {{0, 0}, {1, 0.02}, {2, 0}, {3, 0.02}, {4, 0}},
       0.1,
       {{0, 0}, {4, 0}}},
      {"corners beyond tolerance",
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}},
       0.1,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      // Deviations on both sides add up: 0.06 + 0.06 exceeds 0.1 though neither side does.
      {"both sides add up",
       {{0, 0}, {10, 0}, {11, 0.06}, {12, -0.06}, {20, 0}},
       0.1,
       {{0, 0}, {11, 0.06}, {12, -0.06}, {20, 0}}},
      // Points closer than the tolerance to the anchor never set the direction.
      {"close to the anchor", {{0, 0}, {0.05, 0}, {0, 0.05}, {5, 0}}, 0.1, {{0, 0}, {5, 0}}},
      // A NaN tolerance: every comparison with it is false, so only reversals emit.
      {"nan flattens zigzags", {{0, 0}, {1, 5}, {2, 0}, {3, 5}}, kNaN, {{0, 0}, {3, 5}}},
      {"nan keeps reversals",
       {{0, 0}, {10, 0}, {-5, 0}, {-6, 0}, {20, 0}},
       kNaN,
       {{0, 0}, {10, 0}, {-6, 0}, {20, 0}}},
      // Back exactly to the anchor is not behind it (dot = 0): flattened like any turn back that
      // stays ahead, and the end equals the only output point, so nothing is appended.
      {"back to the anchor", {{0, 0}, {5, 0}, {0, 0}}, 0.1, {{0, 0}}},
  };
  for (const SimplifyCase& c : cases) {
    EXPECT_EQ(simplify_run(c.in, c.tolerance), c.out) << c.name;
  }
}

// Flattens a path into (tag, point) pairs for compact expectations.
struct Elem {
  // Index of the PathElement alternative, compared against the M, L, C and Z constants below.
  size_t tag;
  Point p;
  bool operator==(const Elem&) const = default;
};
// MoveTo, LineTo and CurveTo contribute their end point. Any other element, such as Close, keeps a
// zero point, so Close compares as {Z, {}} and curve control points are never checked here.
std::vector<Elem> elems(const Path& path) {
  std::vector<Elem> out;
  for (const PathElement& e : path) {
    Point p{};
    if (auto* m = std::get_if<MoveTo>(&e)) p = m->p;
    if (auto* l = std::get_if<LineTo>(&e)) p = l->p;
    if (auto* c = std::get_if<CurveTo>(&e)) p = c->p;
    out.push_back({e.index(), p});
  }
  return out;
}
// Alternative indices within PathElement for MoveTo, LineTo, CurveTo and Close; index 2 never
// appears in these expectations.
constexpr size_t M = 0, L = 1, C = 3, Z = 4;

// xs and ys are the raw data, simplify and threshold feed LineXform, x_scale names the x axis
// scale, and out is the expected element list.
struct LineCase {
  const char* name;
  std::vector<double> xs, ys;
  bool simplify;
  double threshold;
  const char* x_scale;
  std::vector<Elem> out;
};

// With the map doubling both axes, (3,1) lands at (6,2). A NaN or infinite y ends a run and the
// next valid point opens a new MoveTo, and a run of one point is a bare MoveTo. Zero and negative
// thresholds leave points unsimplified, while a NaN threshold still collapses collinear ones. A
// two-point run is kept even when both points coincide.
TEST(LineXform, RunsAndSimplification) {
  const std::vector<LineCase> cases = {
      {"nan splits",
       {0, 1, 2, 3, 4},
       {0, 0, kNaN, 1, 1},
       true,
       0.1,
       "linear",
       {{M, {0, 0}}, {L, {2, 0}}, {M, {6, 2}}, {L, {8, 2}}}},
      {"lone point", {0, 1, 2}, {kNaN, 5, kNaN}, true, 0.1, "linear", {{M, {2, 10}}}},
      {"infinity is missing",
       {0, 1, 2},
       {1, INFINITY, 1},
       true,
       0.1,
       "linear",
       {{M, {0, 2}}, {M, {4, 2}}}},
      {"collinear simplified",
       {0, 1, 2, 3},
       {0, 0, 0, 0},
       true,
       0.1,
       "linear",
       {{M, {0, 0}}, {L, {6, 0}}}},
      {"simplify off",
       {0, 1, 2},
       {0, 0, 0},
       false,
       0.1,
       "linear",
       {{M, {0, 0}}, {L, {2, 0}}, {L, {4, 0}}}},
      {"zero threshold",
       {0, 1, 2},
       {0, 0, 0},
       true,
       0.0,
       "linear",
       {{M, {0, 0}}, {L, {2, 0}}, {L, {4, 0}}}},
      {"negative threshold",
       {0, 1, 2},
       {0, 0, 0},
       true,
       -1.0,
       "linear",
       {{M, {0, 0}}, {L, {2, 0}}, {L, {4, 0}}}},
      {"nan threshold simplifies",
       {0, 1, 2},
       {0, 0, 0},
       true,
       kNaN,
       "linear",
       {{M, {0, 0}}, {L, {4, 0}}}},
      {"two points untouched", {1, 1}, {0, 0}, true, 0.1, "linear", {{M, {2, 0}}, {L, {2, 0}}}},
      {"log drops non-positive x",
       {10, 0, 100, -1, 1000},
       {0, 0, 0, 0, 0},
       true,
       0.1,
       "log",
       {{M, {2, 0}}, {M, {4, 0}}, {M, {6, 0}}}},
  };
  for (const LineCase& c : cases) {
    // Maps x with c.x_scale and y linearly, both scaled by 2. In the log case x=100 becomes
    // 2·log10(100)=4, and the x values 0 and -1 are dropped as missing, which splits the runs.
    DeviceMap map = make_device_map(c.x_scale, "linear", 2, 0, 2, 0);
    // LineXform takes raw pointers into c.xs and c.ys, which stay alive for the whole iteration.
    LineXform line{c.xs.data(), c.ys.data(), c.xs.size(), c.simplify, c.threshold};
    EXPECT_EQ(elems(line_xform_path(map, line)), c.out) << c.name;
  }
}

// A single all-missing point still yields a node, with an empty path and a stroke built from the
// style.
TEST(LineXform, NodeStyleAndEmptyPath) {
  DeviceMap map = make_device_map("linear", "linear", 1, 0, 1, 0);
  std::vector<double> nan{kNaN};
  // Fields in order: colour, width, dash pattern, cap name and join name.
  LineStrokeStyle style{{1, 2, 3, 4}, 2.5, std::vector<float>{3.0f}, "square", "bevel"};
  PathNode node = line_xform_node(map, {nan.data(), nan.data(), 1}, style);
  EXPECT_TRUE(node.path.empty());  // still a node
  EXPECT_FALSE(node.fill);
  ASSERT_TRUE(node.stroke);
  EXPECT_EQ(node.stroke->color, (Color{1, 2, 3, 4}));
  EXPECT_EQ(node.stroke->width, 2.5);
  // A dash pattern with one entry is dropped, leaving a solid stroke.
  EXPECT_FALSE(node.stroke->dash);  // one entry draws solid
  EXPECT_EQ(node.stroke->cap, LineCap::Square);
  EXPECT_EQ(node.stroke->join, LineJoin::Bevel);

  style.dash = std::vector<float>{3.0f, 1.0f};
  style.cap = "ROUND";
  style.join = "miter";
  node = line_xform_node(map, {nan.data(), nan.data(), 1}, style);
  EXPECT_EQ(node.stroke->dash, (std::vector<float>{3.0f, 1.0f}));
  // Cap names are matched case-sensitively, so "ROUND" is not recognised and yields Butt.
  EXPECT_EQ(node.stroke->cap, LineCap::Butt);
  EXPECT_EQ(node.stroke->join, LineJoin::Miter);
}

// seq is the shared axis, lo and hi are the two band edges, and swap exchanges the axes; out is
// nullopt when no polygon is expected.
struct BandCase {
  const char* name;
  std::vector<double> seq, lo, hi;
  bool swap;
  std::optional<std::vector<Elem>> out;
};

// With the map scaling by 10, the polygon walks lo forward, then hi backward, then closes: seq
// {0,1}, lo {0,0}, hi {1,2} gives (0,0),(10,0),(10,20),(0,10). Each edge drops only its own
// missing values, so a NaN lo at seq 1 still keeps the hi point (10,10). Fewer than two usable
// points yields no node.
TEST(BandXform, Polygons) {
  const std::vector<BandCase> cases = {
      {"one point", {0}, {0}, {1}, false, std::nullopt},
      {"two points, hi missing", {0, 1}, {0, 0}, {kNaN, kNaN}, false, std::nullopt},
      {"forward then back",
       {0, 1},
       {0, 0},
       {1, 2},
       false,
       std::vector<Elem>{{M, {0, 0}}, {L, {10, 0}}, {L, {10, 20}}, {L, {0, 10}}, {Z, {}}}},
      {"swapped axes",
       {0, 1},
       {0, 0},
       {1, 2},
       true,
       std::vector<Elem>{{M, {0, 0}}, {L, {0, 10}}, {L, {20, 10}}, {L, {10, 0}}, {Z, {}}}},
      {"missing points skipped",
       {0, 1, 2},
       {0, kNaN, 0},
       {1, 1, 1},
       false,
       std::vector<Elem>{
           {M, {0, 0}}, {L, {20, 0}}, {L, {20, 10}}, {L, {10, 10}}, {L, {0, 10}}, {Z, {}}}},
  };
  DeviceMap map = make_device_map("linear", "linear", 10, 0, 10, 0);
  for (const BandCase& c : cases) {
    // Uses the shortest of the three arrays so no case reads past the end of any of them.
    size_t n = std::min({c.seq.size(), c.lo.size(), c.hi.size()});
    auto node =
        band_xform_node(map, {c.seq.data(), c.lo.data(), c.hi.data(), n, c.swap}, {9, 9, 9, 255});
    ASSERT_EQ(node.has_value(), c.out.has_value()) << c.name;
    if (!node) continue;
    EXPECT_EQ(elems(node->path), *c.out) << c.name;
    EXPECT_EQ(node->fill, (Color{9, 9, 9, 255}));
    // A band is fill only, in the colour passed in.
    EXPECT_FALSE(node->stroke);
  }
}

// Expected outlines at radius 10: ^ starts at (0,-r) and v at (0,r). The diamond reaches only ±8
// in x, and the triangles have a half-base of 9.5 at y = ±8.
TEST(Marker, ShapesByName) {
  struct Case {
    const char* name;
    std::vector<Elem> out;
  };
  const double r = 10;
  const std::vector<Case> cases = {
      {"+", {{M, {-r, 0}}, {L, {r, 0}}, {M, {0, -r}}, {L, {0, r}}}},
      {"x", {{M, {-r, -r}}, {L, {r, r}}, {M, {-r, r}}, {L, {r, -r}}}},
      {"s", {{M, {-r, -r}}, {L, {r, -r}}, {L, {r, r}}, {L, {-r, r}}, {Z, {}}}},
      {"D", {{M, {0, -r}}, {L, {8, 0}}, {L, {0, r}}, {L, {-8, 0}}, {Z, {}}}},
      {"^", {{M, {0, -r}}, {L, {9.5, 8}}, {L, {-9.5, 8}}, {Z, {}}}},
      {"v", {{M, {0, r}}, {L, {-9.5, -8}}, {L, {9.5, -8}}, {Z, {}}}},
  };
  for (const Case& c : cases) {
    Path path;
    append_marker(path, c.name, r);
    EXPECT_EQ(elems(path), c.out) << c.name;
  }
  // Any other name is the circle: four arcs up to radius 0.2 * 5099.96, more beyond.
  for (const char* name : {"o", ".", "*", "", "circle", "ss"}) {
    Path path;
    append_marker(path, name, r);
    // Six elements: the MoveTo at (r,0), the four arcs and the Close.
    ASSERT_EQ(path.size(), 6u) << name;
    EXPECT_EQ(elems(path).front(), (Elem{M, {r, 0}}));
    EXPECT_EQ(elems(path).back().tag, Z);
  }
  // Radius 1019.99 still gets four arcs and 1020.0 gets five, pinning where the arc count steps
  // up.
  Path small, large;
  append_marker(small, "o", 1019.99);
  append_marker(large, "o", 1020.0);
  EXPECT_EQ(small.size(), 6u);
  EXPECT_EQ(large.size(), 7u);  // ceil((1.1163 * 5100)^(1/6)) = 5 arcs
}

// Open markers + and x get no fill. Without an edge colour they are stroked in the fill colour at
// width 1.0, whether 0.5 or NaN was asked. Filled markers o and s keep the fill and gain a stroke
// only with an edge colour, at the given width even below 1. Every stroke has round caps and joins
// and no dash.
TEST(MarkersXform, OpenAndFilledStyles) {
  DeviceMap map = make_device_map("linear", "linear", 1, 0, 1, 0);
  // The NaN x drops the second point, so two positions remain.
  std::vector<double> xs{1, kNaN, 3}, ys{1, 2, 3};
  const Color fill{10, 20, 30, 255}, edge{200, 0, 0, 255};
  struct Case {
    const char* marker;
    std::optional<Color> edge_color;
    double edge_width;
    std::optional<Color> want_fill;
    std::optional<Color> stroke_color;
    double stroke_width;
  };
  const std::vector<Case> cases = {
      {"+", std::nullopt, 0.5, std::nullopt, fill, 1.0},
      {"+", std::nullopt, kNaN, std::nullopt, fill, 1.0},
      {"x", edge, 3.0, std::nullopt, edge, 3.0},
      {"o", std::nullopt, 3.0, fill, std::nullopt, 0},
      {"s", edge, 0.5, fill, edge, 0.5},
  };
  for (const Case& c : cases) {
    MarkersNode node = markers_xform_node(map, xs.data(), ys.data(), 3,
                                          {c.marker, 4, c.edge_color, c.edge_width}, fill);
    EXPECT_EQ(node.positions, (Points{{1, 1}, {3, 3}})) << c.marker;
    // The uniform variant never carries per-mark colours.
    EXPECT_FALSE(node.colors);
    EXPECT_EQ(node.fill, c.want_fill) << c.marker;
    ASSERT_EQ(node.stroke.has_value(), c.stroke_color.has_value()) << c.marker;
    if (!node.stroke) continue;
    EXPECT_EQ(node.stroke->color, *c.stroke_color) << c.marker;
    EXPECT_EQ(node.stroke->width, c.stroke_width) << c.marker;
    EXPECT_EQ(node.stroke->cap, LineCap::Round);
    EXPECT_EQ(node.stroke->join, LineJoin::Round);
    EXPECT_FALSE(node.stroke->dash);
  }
}

// Only three of the four entries are read. Dropping the missing second point also drops colors[1],
// so positions and colours stay index-aligned.
TEST(MarkersXform, ColouredKeepsColoursParallel) {
  DeviceMap map = make_device_map("linear", "linear", 1, 0, 1, 0);
  std::vector<double> xs{1, kNaN, 3, 4}, ys{1, 2, 3, 4};
  std::vector<Color> colors{{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}};
  MarkersNode node =
      markers_xform_colored_node(map, xs.data(), ys.data(), colors.data(), 3, {"o", 4, {}, 1.0});
  EXPECT_EQ(node.positions, (Points{{1, 1}, {3, 3}}));
  EXPECT_EQ(node.colors, (std::vector<Color>{colors[0], colors[2]}));
  // The node fill is the first kept colour.
  EXPECT_EQ(node.fill, colors[0]);
  EXPECT_FALSE(node.stroke);

  Color edge{0, 0, 0, 255};
  node =
      markers_xform_colored_node(map, xs.data(), ys.data(), colors.data(), 3, {"s", 4, edge, 0.25});
  ASSERT_TRUE(node.stroke);
  EXPECT_EQ(node.stroke->width, 0.25);

  // With every point missing there is no fill, and colours become an empty vector rather than
  // nullopt.
  std::vector<double> missing{kNaN};
  node = markers_xform_colored_node(map, missing.data(), missing.data(), colors.data(), 1,
                                    {"o", 4, {}, 1.0});
  EXPECT_TRUE(node.positions.empty());
  EXPECT_FALSE(node.fill);
  EXPECT_EQ(node.colors, std::vector<Color>{});
}

// Bounds of every point of a path (end and control points).
std::pair<Point, Point> bounds(const Path& path) {
  Point lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
  auto add = [&](Point p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  };
  for (const PathElement& e : path) {
    if (auto* m = std::get_if<MoveTo>(&e)) add(m->p);
    if (auto* l = std::get_if<LineTo>(&e)) add(l->p);
    if (auto* c = std::get_if<CurveTo>(&e)) add(c->c1), add(c->c2), add(c->p);
  }
  return {lo, hi};
}

// Without an edge colour, coloured open markers are outlined so each can be filled in its own
// colour. The + of size 10 has radius 5, and a width of 2 adds 1, so it reaches ±6, with one
// closed outline per bar.
TEST(MarkersXform, ColouredOpenMarkersBecomeFilledOutlines) {
  DeviceMap map = make_device_map("linear", "linear", 1, 0, 1, 0);
  std::vector<double> xs{1, 2}, ys{1, 2};
  std::vector<Color> colors{{1, 0, 0, 255}, {2, 0, 0, 255}};
  // Without an edge colour each mark shows in its own colour: a filled shape, no stroke.
  MarkersNode plus =
      markers_xform_colored_node(map, xs.data(), ys.data(), colors.data(), 2, {"+", 10, {}, 2.0});
  EXPECT_FALSE(plus.stroke);
  EXPECT_EQ(plus.fill, colors[0]);
  EXPECT_EQ(plus.colors, colors);
  auto [lo, hi] = bounds(plus.path);
  EXPECT_EQ(lo, (Point{-6, -6}));  // radius 5 plus half the width
  EXPECT_EQ(hi, (Point{6, 6}));
  size_t closes = 0;
  for (const PathElement& e : plus.path) closes += std::holds_alternative<Close>(e);
  EXPECT_EQ(closes, 2u);

  // A thin or NaN width still outlines one point wide.
  MarkersNode thin =
      markers_xform_colored_node(map, xs.data(), ys.data(), colors.data(), 2, {"x", 10, {}, kNaN});
  // The x extent is checked against the outline's control points, which stick out past radius 5.
  auto [tlo, thi] = bounds(thin.path);
  EXPECT_NEAR(thi.x, 5 + 0.5 * std::sqrt(0.5) * (1 + 0.551915024494), 1e-9);
  EXPECT_LT(tlo.x, -5);

  // With an edge colour the open shape is stroked in that colour, as written for every marker.
  Color edge{0, 0, 0, 255};
  // With an edge colour the + stays a plain four-element path, stroked as in the uniform variant.
  MarkersNode edged =
      markers_xform_colored_node(map, xs.data(), ys.data(), colors.data(), 2, {"+", 10, edge, 0.5});
  ASSERT_TRUE(edged.stroke);
  EXPECT_EQ(edged.stroke->color, edge);
  EXPECT_EQ(edged.stroke->width, 0.5);
  EXPECT_EQ(elems(edged.path).size(), 4u);
}

}  // namespace
}  // namespace cv
