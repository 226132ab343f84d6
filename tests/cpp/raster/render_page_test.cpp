// Page size rules, band planning, the work estimate, and banded output against one band.
#include <hb.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "core/geometry.h"
#include "raster_fixture.h"

namespace cv::raster::test {
namespace {

TEST(RenderPage, UnusableScaleFallsBackToOnePixelPerPoint) {
  for (double scale : {0.0, -2.0, double(NAN), double(INFINITY), -double(INFINITY)}) {
    Pixmap p = render_ok(page(30, 20), false, scale);
    EXPECT_EQ(p.width, 30u) << scale;
    EXPECT_EQ(p.height, 20u) << scale;
  }
  Pixmap p = render_ok(page(30, 20), false, 2.5);
  EXPECT_EQ(p.width, 75u);
  EXPECT_EQ(p.height, 50u);
}

TEST(RenderPage, EmptyPageIsBackgroundOfAtLeastOnePixel) {
  Pixmap white = render_ok(page(0, 0), false);
  ASSERT_EQ(white.data.size(), 4u);
  EXPECT_EQ(at(white, 0, 0), (Rgba{255, 255, 255, 255}));
  Pixmap clear = render_ok(page(7, 5), true);
  for (uint8_t v : clear.data) ASSERT_EQ(v, 0);
}

TEST(RenderPage, TooLargeRasterIsRefusedWithItsSize) {
  auto r = render_pixmap(page(40000, 30000), false, 1.0);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.failure().kind, FailureKind::Value);
  EXPECT_EQ(r.failure().message,
            "raster would be 40000 x 30000 px (4.8 GB, limit 4 GB); reduce the figure size or the "
            "dpi");
  // A page 2^29 pixels wide stays below the byte limit but is wider than a pixmap can be.
  auto wide = render_pixmap(page(536870912, 1), false, 1.0);
  ASSERT_FALSE(wide.ok());
  EXPECT_EQ(wide.failure().message, "cannot allocate a 536870912 x 1 px raster");
}

TEST(RenderPage, BandPlanFollowsSizeAndWorkThresholds) {
  struct Case {
    uint32_t w, h;
    uint64_t work;
    uint32_t rows, bands;
  } cases[] = {
      {499, 500, 1u << 30, 500, 1},   // under 250,000 pixels
      {1000, 1000, 399999, 1000, 1},  // light scene
      {1000, 1000, 400000, 32, 32},   // 31 bands of 32 rows and one of 8
      {3000, 100, 400000, 25, 4},     // as equal as possible
      {100000, 32, 1u << 30, 32, 1},  // a single band's height
      {10000, 33, 1u << 30, 17, 2},
  };
  for (const Case& c : cases) {
    BandPlan plan = plan_bands(c.w, c.h, c.work);
    EXPECT_EQ(plan.rows_per_band, c.rows) << c.w << "x" << c.h;
    EXPECT_EQ(plan.bands, c.bands) << c.w << "x" << c.h;
    EXPECT_EQ(plan.cached, c.bands > 1);
  }
}

TEST(RenderPage, WorkEstimatePerNodeKind) {
  const Affine t = Affine::scale(2, 3);
  PathNode path;
  path.path = {MoveTo{{0, 0}}, CurveTo{{5, 40}, {5, -10}, {10, 10}}};  // y from -10 to 40
  TextNode text;
  GlyphRun run;
  run.size = 10;
  run.glyphs.resize(4);
  text.runs = {run, run};
  ImageNode image;
  image.x0 = 0, image.y0 = 0, image.x1 = 100, image.y1 = 10;  // 200 x 30 device px
  MarkersNode markers;
  markers.path = rect_path(-1, -2, 1, 2);  // 4 x 12 device px
  markers.positions.resize(5);
  Group group;
  group.transform = Affine::scale(1, 0.5);
  group.children.push_back(Node(path));

  struct Case {
    Node node;
    uint64_t work;
  } cases[] = {
      {Node(path), 2 * 150},       {Node(text), 2 * 30 * 4}, {Node(image), 6000 >> 5},
      {Node(markers), 5 * 4 * 12}, {Node(group), 2 * 75},
  };
  for (const Case& c : cases) EXPECT_EQ(scene_work({c.node}, t), c.work) << c.node.index();
  PathNode far;
  far.path = {MoveTo{{0, 0}}, LineTo{{0, 1e300}}};
  EXPECT_EQ(scene_work({Node(far), Node(far)}, Affine::scale(1e10, 1e10)), UINT64_MAX);
}

// A page busy enough to be banded: curves, dashes, a clipped translucent group, stamped and
// path-by-path markers, an image and text.
Scene busy_scene() {
  Scene s = page(400, 300);
  Path wave;
  for (int i = 0; i <= 3000; ++i) {
    const double x = 10 + i * 0.125, y = 150 + 120 * std::sin(i * 0.011) * std::cos(i * 0.0007);
    if (i == 0)
      wave.push_back(MoveTo{{x, y}});
    else
      wave.push_back(LineTo{{x, y}});
  }
  s.nodes.push_back(filled(rect_path(20, 20, 380, 280), {230, 240, 250, 255}));
  s.nodes.push_back(stroked(wave, {20, 60, 200, 255}, 1.5));
  Path blob = {MoveTo{{50, 200}}, CurveTo{{100, 50}, {300, 350}, {350, 100}},
               QuadTo{{200, 290}, {50, 200}}, Close{}};
  s.nodes.push_back(stroked(blob, {200, 30, 30, 255}, 3, std::vector<float>{6, 3}));
  // Small wide-stroked shapes with sharp miters across band boundaries (every 16 points).
  for (int i = 0; i < 18; ++i) {
    // The points stay inside one band; the miter and caps reach into the band above.
    Path wedge = {MoveTo{{12.0 + 21 * i, 16.0 * i + 7}}, LineTo{{18.0 + 21 * i, 16.0 * i + 1.5}},
                  LineTo{{24.0 + 21 * i, 16.0 * i + 7}}};
    PathNode n;
    n.path = wedge;
    n.stroke = Stroke{{90, 0, 90, 255}, 3, std::nullopt, LineCap::Square, LineJoin::Miter};
    s.nodes.push_back(Node(n));
  }

  Group g;
  g.opacity = 0.6f;
  g.clip = ClipPath{{}, FillRule::NonZero};
  append_circle(g.clip->path, 200, 150, 110, 0.01);
  g.transform = Affine::translate(5, -3);
  g.children.push_back(filled(rect_path(120, 60, 260, 240), {30, 160, 60, 255}));
  MarkersNode m;
  append_circle(m.path, 0, 0, 3, 0.01);
  Stroke edge;
  edge.color = {0, 0, 0, 255};
  edge.width = 0.8;
  m.stroke = edge;
  m.colors.emplace();
  for (int i = 0; i < 2000; ++i) {
    m.positions.push_back(
        {15 + (i * 37 % 370) + (i % 7) * 0.13, 15 + (i * 53 % 271) + (i % 5) * 0.21});
    m.colors->push_back({uint8_t(i * 7), uint8_t(255 - i % 200), 90, 200});
  }
  g.children.push_back(Node(m));
  s.nodes.push_back(Node(g));

  MarkersNode big;  // tiles would exceed 96 pixels: drawn path by path
  append_circle(big.path, 0, 0, 26, 0.01);
  big.fill = Color{250, 160, 0, 120};
  for (int i = 0; i < 70; ++i) big.positions.push_back({30.0 + i * 5, 40.0 + (i % 9) * 27});
  s.nodes.push_back(Node(big));

  ImageNode image;
  Bytes px;
  for (int i = 0; i < 16 * 12; ++i) px.insert(px.end(), {uint8_t(i * 5), uint8_t(i), 200, 255});
  image.image.rgba = share_bytes(px);
  image.image.width = 16, image.image.height = 12;
  image.x0 = 260, image.y0 = 190, image.x1 = 390, image.y1 = 290;
  s.nodes.push_back(Node(image));
  return s;
}

TEST(RenderPage, BandedRenderMatchesOneBand) {
  const Scene s = busy_scene();
  const double scale = 2.0;
  EXPECT_TRUE(plan_bands(800, 600, scene_work(s.nodes, Affine::scale(scale, scale))).cached);
  Pixmap banded = render_ok(s, false, scale);
  Pixmap single = render_ok(s, false, scale, Banding::Single);
  dump_png(banded, "busy_banded");
  dump_png(single, "busy_single");
  // Band edges split rasteriser passes at other rows; anti-aliasing may differ by a level.
  EXPECT_LE(max_difference(banded, single), 2);
  size_t differing = 0;
  for (size_t i = 0; i < banded.data.size(); ++i) differing += banded.data[i] != single.data[i];
  EXPECT_LT(differing, banded.data.size() / 1000);
}

TEST(RenderPage, BandedRenderReportsUnreadableFonts) {
  Scene s = busy_scene();
  TextNode text;
  GlyphRun run;
  run.font = {share_bytes({0, 1, 0, 0, 0, 0}), 0};
  run.size = 12;
  run.glyphs.resize(3);
  text.runs = {run};
  Group g;
  g.children.push_back(Node(text));
  s.nodes.push_back(Node(g));
  for (Banding banding : {Banding::Automatic, Banding::Single}) {
    auto r = render_pixmap(s, false, 2.0, banding);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().message, "invalid font data");
  }
}

}  // namespace
}  // namespace cv::raster::test
