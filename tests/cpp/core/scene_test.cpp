/*
 * Checks how scene nodes are built. SceneBuilder keeps a stack of open groups, make_group builds a
 * clip from a rectangle or a circle, circles become cubic arcs, and path and image nodes are made
 * from points, styles, RGBA bytes or colour-mapped values. A node pushed while a group is open
 * becomes a child of the innermost open group, and a group joins its parent only when it is ended.
 * Image nodes normalise their rectangle and apply flips or origin. Colour-mapped ones also keep a
 * value field and the lookup table, and short inputs throw InternalFailure.
 */
#include "core/scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry.h"
#include "core/result.h"
#include "core/scene_build.h"

namespace cv {
namespace {

// The x of the path's first MoveTo acts as a tag, so first_x can tell nodes apart after they have
// been nested.
PathNode tagged_path(double x) { return make_path_node({{x, 0}}, {}); }

// std::get throws if the node is not a path or its first element is not a MoveTo, which fails the
// test.
double first_x(const Node& n) { return std::get<MoveTo>(std::get<PathNode>(n).path[0]).p.x; }

TEST(GroupStack, NodesLandInInnermostOpenGroupAndClosedGroupsInTheirParent) {
  SceneBuilder b(100, 50);
  b.push_node(Node(tagged_path(1)));
  b.begin_group(make_group(Affine::translate(10, 0), std::nullopt, 1.0f, std::nullopt));
  b.push_node(Node(tagged_path(2)));
  b.begin_group(make_group(Affine::translate(10, 0), std::nullopt, 0.5f, std::nullopt));
  b.push_node(Node(tagged_path(3)));
  b.end_group();
  // Only the first loose node is at top level, because the outer group holds the rest until it is
  // ended.
  ASSERT_EQ(b.scene.nodes.size(), 1u);  // the outer group is still open
  b.end_group();
  // The builder ignores an end_group that has no open group.
  b.end_group();  // unbalanced: ignored
  ASSERT_EQ(b.scene.nodes.size(), 2u);
  EXPECT_EQ(first_x(b.scene.nodes[0]), 1);
  const Group& outer = std::get<Group>(b.scene.nodes[1]);
  ASSERT_EQ(outer.children.size(), 2u);
  EXPECT_EQ(first_x(outer.children[0]), 2);
  const Group& inner = std::get<Group>(outer.children[1]);
  // The inner group keeps its own opacity of 0.5 and does not take the outer group's 1.0.
  EXPECT_EQ(inner.opacity, 0.5f);
  EXPECT_EQ(first_x(inner.children[0]), 3);
  // Composition parent ∘ child: two translations of 10 move a point by 20.
  EXPECT_EQ(outer.transform.then_inner(inner.transform).apply({0, 0}), (Point{20, 0}));
  // All three groups opened or ended above leave the stack empty.
  EXPECT_TRUE(b.open_groups.empty());
}

TEST(GroupClip, CircleWinsOverRectangleAndRectangleIsClosedPath) {
  Group both =
      make_group({}, std::array<double, 4>{0, 0, 10, 10}, 1.0f, std::array<double, 3>{5, 5, 3});
  // When both a rectangle and a circle are given, the clip is the circle.
  ASSERT_TRUE(both.clip);
  EXPECT_EQ(both.clip->path.size(), 6u);  // MoveTo, 4 arcs, Close
  // The circle at (5, 5) with radius 3 starts at its rightmost point (5 + 3, 5).
  EXPECT_EQ(std::get<MoveTo>(both.clip->path[0]).p, (Point{8, 5}));
  Group rect = make_group({}, std::array<double, 4>{1, 2, 10, 20}, 1.0f, std::nullopt);
  // The rectangle {x, y, w, h} = {1, 2, 10, 20} becomes corners running from (1, 2) to (11, 22),
  // clockwise on a y-down page.
  Path expected{MoveTo{{1, 2}}, LineTo{{11, 2}}, LineTo{{11, 22}}, LineTo{{1, 22}}, Close{}};
  EXPECT_EQ(rect.clip->path, expected);
  EXPECT_EQ(rect.clip->fill_rule, FillRule::NonZero);
  // With neither shape given, the group has no clip.
  EXPECT_FALSE(make_group({}, std::nullopt, 1.0f, std::nullopt).clip);
}

TEST(Circle, ArcCountsAndPoints) {
  // Radius 100 at tolerance 0.05 needs 4 arcs, and those use the fixed arm 0.551915024494.
  EXPECT_EQ(circle_arcs(100, 0.05).count, 4);
  EXPECT_DOUBLE_EQ(circle_arcs(100, 0.05).arm, 0.551915024494);
  // Radius 300 needs 5 arcs, and the arm follows 4/3 · tan(θ/4) with θ = 2π/5 per arc.
  CircleArcs big = circle_arcs(300, 0.05);  // s = 6000
  EXPECT_EQ(big.count, 5);
  EXPECT_DOUBLE_EQ(big.arm, (4.0 / 3.0) * std::tan(M_PI / 2 / 5));
  // An infinite radius is capped at 4096 arcs.
  EXPECT_EQ(circle_arcs(INFINITY, 0.05).count, 4096);  // bounded, never unbounded

  Path p;
  // A four-arc circle gives MoveTo, four CurveTo and Close: six elements.
  append_circle(p, 0, 0, 100, 0.05);
  ASSERT_EQ(p.size(), 6u);
  const double k = 0.551915024494;
  // The first arc runs from (100, 0) to (0, 100), and its first control point sits the arm length
  // along the tangent at the start.
  const CurveTo& first = std::get<CurveTo>(p[1]);
  EXPECT_NEAR(first.c1.x, 100, 1e-12);
  EXPECT_NEAR(first.c1.y, 100 * k, 1e-12);
  EXPECT_NEAR(first.p.x, 0, 1e-12);
  EXPECT_NEAR(first.p.y, 100, 1e-12);                     // clockwise on a y-down page
  // The last arc ends exactly on the start point, with no rounding drift.
  EXPECT_EQ(std::get<CurveTo>(p[4]).p, (Point{100, 0}));  // the last arc closes exactly

  Path q;
  append_circle(q, 10, 20, 300, 0.05);
  ASSERT_EQ(q.size(), 7u);
  for (size_t i = 1; i <= 5; ++i) {
    Point end = std::get<CurveTo>(q[i]).p;
    EXPECT_NEAR(std::hypot(end.x - 10, end.y - 20), 300, 1e-9);
    // Arc i ends on the circle at angle i · 2π/5 around the centre. std::remainder wraps that
    // angle into atan2's range.
    EXPECT_NEAR(std::atan2(end.y - 20, end.x - 10), std::remainder(i * 2 * M_PI / 5, 2 * M_PI),
                1e-9);
  }
}

TEST(AddPath, ElementsStyleAndOptionFallbacks) {
  PathStyle style;
  style.stroke_color = Color{1, 2, 3, 4};
  style.dash = std::vector<float>{5.0f};
  style.cap = "ROUND";
  style.join = "bevel";
  style.fill_rule = "evenodd";
  style.close = true;
  // With close set, a Close follows the three points.
  PathNode n = make_path_node({{0, 0}, {1, 0}, {1, 1}}, style);
  Path expected{MoveTo{{0, 0}}, LineTo{{1, 0}}, LineTo{{1, 1}}, Close{}};
  EXPECT_EQ(n.path, expected);
  ASSERT_TRUE(n.stroke);
  // A dash pattern with a single entry gives no dash, so the stroke is solid.
  EXPECT_FALSE(n.stroke->dash);             // one entry draws solid
  // "ROUND" does not match any cap name, so the cap falls back to Butt.
  EXPECT_EQ(n.stroke->cap, LineCap::Butt);  // names are case-sensitive
  EXPECT_EQ(n.stroke->join, LineJoin::Bevel);
  EXPECT_EQ(n.fill_rule, FillRule::EvenOdd);

  PathStyle empty;
  empty.fill_color = Color{255, 0, 0, 255};
  empty.close = true;
  // No points still gives a node. The path is empty, there is no stroke without a stroke colour,
  // and the fill colour is kept.
  PathNode e = make_path_node({}, empty);
  EXPECT_TRUE(e.path.empty());
  EXPECT_FALSE(e.stroke);
  EXPECT_EQ(e.fill, (Color{255, 0, 0, 255}));
}

// Pixel p has red byte p (wrapping past 255) and alpha 255.
Bytes numbered_pixels(uint32_t w, uint32_t h) {
  Bytes b(size_t(w) * h * 4);
  for (size_t p = 0; p < size_t(w) * h; ++p) b[p * 4] = uint8_t(p), b[p * 4 + 3] = 255;
  return b;
}

std::vector<int> red_channel(const ImageNode& n) {
  std::vector<int> out;
  for (size_t i = 0; i < n.image.rgba->size(); i += 4) out.push_back((*n.image.rgba)[i]);
  return out;
}

TEST(AddImage, FlipsAndRectangleNormalisation) {
  struct Case {
    bool flip_x, flip_y;
    std::vector<int> red;
  };
  // 3 x 2 image with pixel values 0..5, row-major.
  for (const Case& c :
       {Case{false, false, {0, 1, 2, 3, 4, 5}}, Case{true, false, {2, 1, 0, 5, 4, 3}},
        Case{false, true, {3, 4, 5, 0, 1, 2}}, Case{true, true, {5, 4, 3, 2, 1, 0}}}) {
    // The rectangle {5, 6, -10, 4} has a negative width, so x0 = 5 − 10 = −5 and x1 = 5. The rows
    // run from y 6 to 10.
    ImageNode n = make_image_node(numbered_pixels(3, 2), 3, 2, {5, 6, -10, 4}, c.flip_x, c.flip_y);
    // flip_x reverses each row and flip_y reverses the row order.
    EXPECT_EQ(red_channel(n), c.red) << c.flip_x << c.flip_y;
    EXPECT_EQ(n.x0, -5);
    EXPECT_EQ(n.x1, 5);
    EXPECT_EQ(n.y0, 6);
    EXPECT_EQ(n.y1, 10);
  }
  // A buffer one byte short is stored unflipped, bytes unchanged.
  Bytes short_buffer = numbered_pixels(3, 2);
  short_buffer.pop_back();
  // A 23-byte buffer is one byte short of 3 × 2 × 4 = 24, so flip_y is not applied.
  ImageNode s = make_image_node(short_buffer, 3, 2, {0, 0, 1, 1}, false, true);
  EXPECT_EQ(*s.image.rgba, short_buffer);
  // Sizes no buffer can hold (the byte count overflows, or an empty side with billions of rows)
  // store the bytes as they came, at once.
  for (auto [w, h] : {std::pair{1u << 31, 1u << 31}, std::pair{0u, 4000000000u}}) {
    // Here 2^31 × 2^31 × 4 overflows, and a zero width over 4e9 rows holds no pixels. Either way
    // the bytes and the given width are stored as they came.
    ImageNode huge = make_image_node(short_buffer, w, h, {0, 0, 1, 1}, true, true);
    EXPECT_EQ(*huge.image.rgba, short_buffer);
    EXPECT_EQ(huge.image.width, w);
  }
  // NaN in the rectangle keeps x and y.
  ImageNode nan = make_image_node(numbered_pixels(1, 1), 1, 1, {3, 4, NAN, NAN}, false, false);
  // A NaN width and height leave the rectangle at its corner, so x0 = x1 = 3.
  EXPECT_EQ(nan.x0, 3);
  EXPECT_EQ(nan.x1, 3);
  EXPECT_EQ(nan.y0, 4);
}

// Entry i has red i and alpha 200, so a coloured pixel shows alpha 200 and its red byte gives the
// entry.
Bytes gray_lut() {
  Bytes lut(1024);
  for (int i = 0; i < 256; ++i) lut[4 * i] = uint8_t(i), lut[4 * i + 3] = 200;
  return lut;
}

TEST(AddColormappedImage, PixelsFieldOriginsAndFlip) {
  std::vector<double> values = {0.0, 0.5, 1.0, NAN, INFINITY, 2.0};  // 3 x 2, row-major
  struct Case {
    bool origin_upper, flip_x;
    std::vector<int> red;
    std::vector<int> alpha_zero;  // transparent pixels
  };
  // origin_upper keeps the row order, while a lower origin swaps the rows, moving NaN and infinity
  // to pixels 0 and 1. flip_x reverses each row. With range 0..1, 0.5 maps to 127.5, which rounds
  // to 128, and 2.0 clamps to 255.
  for (const Case& c : {Case{true, false, {0, 128, 255, 0, 0, 255}, {3, 4}},
                        Case{false, false, {0, 0, 255, 0, 128, 255}, {0, 1}},
                        Case{true, true, {255, 128, 0, 255, 0, 0}, {4, 5}}}) {
    ColormappedImage source{values.data(), values.size(),  3,       2, 0.0, 1.0,
                            "linear",      c.origin_upper, c.flip_x};
    ImageNode n = make_colormapped_image_node(source, gray_lut(), {0, 0, 3, 2});
    EXPECT_EQ(red_channel(n), c.red);
    ASSERT_TRUE(n.image.field);
    const auto& field = *n.image.field->values;
    for (size_t p = 0; p < 6; ++p) {
      bool transparent =
          std::find(c.alpha_zero.begin(), c.alpha_zero.end(), int(p)) != c.alpha_zero.end();
      // Pixels without a colour get alpha 0 and a NaN in the field. Every other pixel takes the
      // table's alpha of 200.
      EXPECT_EQ((*n.image.rgba)[p * 4 + 3], transparent ? 0 : 200) << p;
      EXPECT_EQ(std::isnan(field[p]), transparent) << p;
    }
    // The field keeps the full 1024-byte table.
    EXPECT_EQ(n.image.field->lut->size(), 1024u);
  }
}

TEST(AddColormappedImage, NormsAndDegenerateRange) {
  std::vector<double> values = {-1.0, 0.0, 10.0, 100.0};
  // The log range 1..100 is 0..2 in log10, so 10 maps to 0.5 · 255 = 127.5 → 128 and 100 maps to
  // 255. The values -1 and 0 have no logarithm, so they get red 0 and alpha 0.
  ColormappedImage log{values.data(), 4, 4, 1, 1.0, 100.0, "log", true, false};
  ImageNode n = make_colormapped_image_node(log, gray_lut(), {0, 0, 1, 1});
  EXPECT_EQ(red_channel(n), (std::vector<int>{0, 0, 128, 255}));
  EXPECT_EQ((*n.image.rgba)[3], 0);  // -1 has no colour under log
  EXPECT_EQ((*n.image.rgba)[7], 0);  // nor 0

  std::vector<double> flat = {5.0, 5.5, 6.0, 9.0};
  // vmin equal to vmax gives a span of 1 from 5, so 5.5 maps to 128, 6 to 255, and 9 clamps to
  // 255.
  ColormappedImage same{flat.data(), 4, 4, 1, 5.0, 5.0, "linear", true, false};
  EXPECT_EQ(red_channel(make_colormapped_image_node(same, gray_lut(), {0, 0, 1, 1})),
            (std::vector<int>{0, 128, 255, 255}));
}

TEST(AddColormappedImage, ShortInputsAreInternalFailures) {
  std::vector<double> values = {0.0, 1.0, 0.5};
  // Three values for a 2 × 2 image are too few and throw.
  ColormappedImage too_few{values.data(), 3, 2, 2, 0.0, 1.0, "linear", true, false};
  EXPECT_THROW(make_colormapped_image_node(too_few, gray_lut(), {0, 0, 1, 1}), InternalFailure);
  ColormappedImage ok{values.data(), 3, 3, 1, 0.0, 1.0, "linear", true, false};
  // 1023 bytes hold entries 0..254 only, and the value 1.0 needs entry 255.
  Bytes short_lut(255 * 4 + 3);  // entry 255 needs 1024 bytes
  EXPECT_THROW(make_colormapped_image_node(ok, short_lut, {0, 0, 1, 1}), InternalFailure);
  // 516 bytes cover entries 0..128, and the values 0 and 0.5 use only entries 0 and 128. So the
  // table only needs to reach the entries actually used.
  Bytes enough_for_128(129 * 4);
  std::vector<double> low = {0.0, 0.5};
  ColormappedImage fits{low.data(), 2, 2, 1, 0.0, 1.0, "linear", true, false};
  EXPECT_NO_THROW(make_colormapped_image_node(fits, enough_for_128, {0, 0, 1, 1}));
}

}  // namespace
}  // namespace cv
