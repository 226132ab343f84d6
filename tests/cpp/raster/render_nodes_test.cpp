// Drawing of each node kind: fills and strokes, groups with clips and opacity, images, glyphs.
#include <hb.h>

#include <fstream>
#include <iterator>

#include "raster/image_pixmap.h"
#include "raster/raster_path.h"
#include "raster_fixture.h"

namespace cv::raster::test {
namespace {

constexpr Color kRed{255, 0, 0, 255};
// The opaque background of a non-transparent render, as the hidden-group loop below relies on.
const Rgba kWhite{255, 255, 255, 255};

TEST(RenderNode, FillThenStrokeAndInvalidStrokesDrawSolidOrNothing) {
  // A horizontal line from x 5 to 95 at y 20; with width 4 the stroke covers y 18 to 22.
  const Path line = {MoveTo{{5, 20}}, LineTo{{95, 20}}};
  const Pixmap solid = render_ok(page(100, 40, {stroked(line, kRed, 4)}));
  EXPECT_EQ(at(solid, 50, 20), (Rgba{255, 0, 0, 255}));
  // Invalid dash lists stroke solid.
  for (std::vector<float> dash :
       std::vector<std::vector<float>>{{3}, {2, -1}, {0, 0}, {1, NAN}, {1, 2, 3}, {3e38f, 3e38f}}) {
    // Odd counts, a negative or NaN entry, all zeros, and entries whose sum overflows a float each
    // render exactly like the solid line.
    EXPECT_EQ(max_difference(render_ok(page(100, 40, {stroked(line, kRed, 4, dash)})), solid), 0)
        << dash.size();
  }
  const Pixmap dashed =
      render_ok(page(100, 40, {stroked(line, kRed, 4, std::vector<float>{10, 10})}));
  // A 10-on 10-off dash starting at x 5 is on from x 5 to 15, so pixel 10 is red.
  EXPECT_EQ(at(dashed, 10, 20), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(dashed, 20, 20), kWhite);  // x 15..25 is a gap

  // A negative width draws no stroke, but the fill still shows.
  PathNode both;
  both.path = rect_path(10, 10, 30, 30);
  both.fill = Color{0, 0, 255, 255};
  both.stroke = Stroke{kRed, -6, std::nullopt, LineCap::Butt, LineJoin::Miter};
  const Pixmap neg = render_ok(page(40, 40, {Node(both)}));
  EXPECT_EQ(max_difference(neg, render_ok(page(40, 40, {filled(both.path, {0, 0, 255, 255})}))), 0);
  // With a real width the stroke is drawn over the fill.
  both.stroke->width = 6;
  const Pixmap pos = render_ok(page(40, 40, {Node(both)}));
  EXPECT_EQ(at(pos, 20, 11), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(at(pos, 20, 20), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(pos, 11, 11), (Rgba{255, 0, 0, 255}));  // miter corner
}

TEST(RenderNode, GroupOpacityCompositesOnce) {
  Group g;
  g.opacity = 0.5f;
  g.children = {filled(rect_path(0, 0, 30, 20), kRed), filled(rect_path(20, 0, 50, 20), kRed)};
  // On a transparent page, opaque red at group opacity 0.5 gives premultiplied 128, 0, 0, 128. The
  // overlap at x 20 to 30 matches it because the group is composited as a whole.
  const Pixmap grouped = render_ok(page(50, 20, {Node(g)}), true);
  EXPECT_EQ(at(grouped, 25, 10), at(grouped, 5, 10));  // overlap not darker
  EXPECT_EQ(at(grouped, 5, 10), (Rgba{128, 0, 0, 128}));
  const Color half{255, 0, 0, 128};
  const Pixmap loose = render_ok(
      page(50, 20, {filled(rect_path(0, 0, 30, 20), half), filled(rect_path(20, 0, 50, 20), half)}),
      true);
  // Two separate half-alpha fills stack on each other, so their overlap ends up with a higher
  // alpha.
  EXPECT_GT(at(loose, 25, 10).a, at(loose, 5, 10).a);

  // A zero or negative opacity hides the group, leaving every byte of the white page at 255.
  for (float opacity : {-0.5f, 0.0f}) {
    g.opacity = opacity;
    const Pixmap hidden = render_ok(page(50, 20, {Node(g)}));
    for (uint8_t v : hidden.data) ASSERT_EQ(v, 255) << opacity;
  }
  g.opacity = NAN;  // counts as opaque
  EXPECT_EQ(at(render_ok(page(50, 20, {Node(g)})), 5, 10), (Rgba{255, 0, 0, 255}));
}

TEST(RenderNode, NestedClipsNeverExceedTheOuterClip) {
  Group inner;
  inner.clip = ClipPath{rect_path(20, 0, 50, 40), FillRule::NonZero};
  inner.children = {filled(rect_path(0, 0, 60, 40), kRed)};
  Group outer;
  // Only the intersection of the two clips, x 20 to 30.5, can show red.
  outer.clip = ClipPath{rect_path(10.5, 0, 30.5, 40), FillRule::NonZero};
  outer.children = {Node(inner)};
  const Pixmap p = render_ok(page(60, 40, {Node(outer)}));
  dump_png(p, "nested_clips");
  EXPECT_EQ(at(p, 15, 20), kWhite);                  // outside the inner clip
  EXPECT_EQ(at(p, 25, 20), (Rgba{255, 0, 0, 255}));  // inside both
  EXPECT_EQ(at(p, 40, 20), kWhite);                  // outside the outer clip
  const Rgba edge = at(p, 30, 20);                   // the outer clip covers half of this column
  // Red over white at half coverage leaves about 128 in green and blue, while red stays 255.
  EXPECT_NEAR(edge.g, 128, 1);
  EXPECT_EQ(edge, (Rgba{255, edge.g, edge.g, 255}));

  // A clip without a path does not clip; a clip with a path but no area hides everything.
  Group open = inner;
  // A lone MoveTo has no segment and clips nothing; below, a two-point line has no area and clips
  // everything.
  open.clip = ClipPath{{MoveTo{{1, 1}}}, FillRule::NonZero};
  EXPECT_EQ(at(render_ok(page(60, 40, {Node(open)})), 5, 5), (Rgba{255, 0, 0, 255}));
  open.clip = ClipPath{{MoveTo{{0, 5}}, LineTo{{60, 5}}}, FillRule::NonZero};
  EXPECT_EQ(at(render_ok(page(60, 40, {Node(open)})), 5, 5), kWhite);

  // Even-odd clips cut a hole.
  Path ring = rect_path(0, 0, 60, 40);
  // The outer rectangle plus an inner one: under even-odd, the inner area from x 20 to 40 and y 10
  // to 30 becomes a hole.
  for (const auto& e : rect_path(20, 10, 40, 30)) ring.push_back(e);
  Group holed;
  holed.clip = ClipPath{ring, FillRule::EvenOdd};
  holed.children = {filled(rect_path(0, 0, 60, 40), kRed)};
  const Pixmap h = render_ok(page(60, 40, {Node(holed)}));
  EXPECT_EQ(at(h, 30, 20), kWhite);
  EXPECT_EQ(at(h, 5, 5), (Rgba{255, 0, 0, 255}));
}

// An n x n checker drawn into the box from (x0, y0) to (x1, y1), opaque green where x + y is even
// and red elsewhere.
ImageNode checker_image(uint32_t n, double x0, double y0, double x1, double y1) {
  ImageNode node;
  Bytes px;
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      const uint8_t v = (x + y) % 2 ? 255 : 0;
      px.insert(px.end(), {v, uint8_t(255 - v), 0, 255});
    }
  node.image.rgba = share_bytes(px);
  node.image.width = node.image.height = n;
  node.x0 = x0, node.y0 = y0, node.x1 = x1, node.y1 = y1;
  return node;
}

TEST(RenderNode, ImageTargetSizeCaps) {
  const Affine id;
  // 10 source pixels in a 1000-wide box stay 10, while in a 60-wide box they become 60. Each axis
  // is decided on its own, so 80 x 81 gives 80 across but 10 down. 1000 pixels in an 8000 box are
  // held to 4000, the scale(2, 0.5) transform turns the 30 x 20 box into 60 x 10, and a zero-width
  // box keeps the source size.
  EXPECT_EQ(image_target_size(checker_image(10, 0, 0, 1000, 1000), id), (PixelSize{10, 10}));
  EXPECT_EQ(image_target_size(checker_image(10, 0, 0, 60, 60), id), (PixelSize{60, 60}));
  EXPECT_EQ(image_target_size(checker_image(10, 0, 0, 80, 81), id), (PixelSize{80, 10}));
  EXPECT_EQ(image_target_size(checker_image(1000, 0, 0, 8000, 8000), id), (PixelSize{4000, 4000}));
  EXPECT_EQ(image_target_size(checker_image(10, 0, 0, 30, 20), Affine::scale(2, 0.5)),
            (PixelSize{60, 10}));
  EXPECT_EQ(image_target_size(checker_image(10, 5, 5, 5, 20), id), (PixelSize{10, 10}));
}

TEST(RenderNode, MagnifiedImageIsDrawnAsSharpBlocks) {
  const Pixmap p = render_ok(page(1000, 1000, {Node(checker_image(10, 0, 0, 1000, 1000))}));
  // Each of the 10 cells spans 100 pixels. Columns and rows 99 and 100 sit on either side of a
  // cell edge and must show pure cell colors, with no blend.
  for (uint32_t y : {0u, 99u, 100u, 550u, 999u}) {
    for (uint32_t x : {0u, 99u, 100u, 450u, 999u}) {
      const uint8_t v = (x / 100 + y / 100) % 2 ? 255 : 0;
      ASSERT_EQ(at(p, x, y), (Rgba{v, uint8_t(255 - v), 0, 255})) << x << "," << y;
    }
  }
  // Resampled to 60 x 60: every target pixel averages parts of the checker.
  const Pixmap r = render_ok(page(60, 60, {Node(checker_image(10, 0, 0, 60, 60))}));
  // At 60 pixels each cell covers 6 target pixels, so pixel 2 falls inside cell 0 (green) and
  // pixel 8 inside cell 1 (red).
  EXPECT_EQ(at(r, 2, 2), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(at(r, 8, 2), (Rgba{255, 0, 0, 255}));
}

TEST(RenderNode, InvalidImageBuffersDrawNothing) {
  ImageNode node = checker_image(4, 0, 0, 20, 20);
  // One byte short of the 4 * 4 * 4 = 64 that a 4 x 4 RGBA image needs.
  node.image.rgba = share_bytes(Bytes(4 * 4 * 4 - 1, 128));
  const Pixmap short_buffer = render_ok(page(20, 20, {Node(node)}));
  for (uint8_t v : short_buffer.data) ASSERT_EQ(v, 255);
  EXPECT_FALSE(image_pixmap(node.image, 4, 4));
  EXPECT_FALSE(image_pixmap(node.image, 8, 8));
  node.image.rgba = nullptr;
  EXPECT_FALSE(image_pixmap(node.image, 4, 4));
  node = checker_image(4, 0, 0, 20, 20);
  EXPECT_FALSE(image_pixmap(node.image, 0, 4));
  // Premultiplied with (c * a + 127) / 255.
  node.image.rgba = share_bytes({200, 100, 7, 128});
  node.image.width = node.image.height = 1;
  auto one = image_pixmap(node.image, 1, 1);
  ASSERT_TRUE(one);
  // 200 * 128 + 127 = 25727, and 25727 / 255 = 100; likewise 100 becomes 50 and 7 becomes 4, while
  // alpha stays 128.
  EXPECT_EQ(one->data, (Bytes{100, 50, 4, 128}));
}

SharedBytes read_font(const char* path) {
  // A missing or unreadable file yields an empty buffer, which the size check in the test then
  // catches.
  std::ifstream in(path, std::ios::binary);
  return share_bytes(Bytes(std::istreambuf_iterator<char>(in), {}));
}

uint16_t glyph_of(const SharedBytes& font, char c) {
  // The read-only blob refers to the font bytes without copying them. All three HarfBuzz objects
  // are destroyed before returning, and g stays 0 when the font has no glyph for c.
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(font->data()), unsigned(font->size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(face);
  hb_codepoint_t g = 0;
  hb_font_get_nominal_glyph(hb, hb_codepoint_t(c), &g);
  hb_font_destroy(hb), hb_face_destroy(face), hb_blob_destroy(blob);
  return uint16_t(g);
}

TEST(RenderNode, GlyphOutlinesAreFilledAtTheirOrigins) {
  const SharedBytes font = read_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_GT(font->size(), 1000u);
  TextNode text;
  // Glyph origins are the node origin plus each offset: (10, 60), (40, 60) and (70, 40).
  text.x = 10, text.y = 60;
  text.color = {0, 0, 0, 255};
  GlyphRun run;
  run.font = {font, 0};
  run.size = 50;
  run.text = "H H";
  run.glyphs = {{0, 0, 0, 0, glyph_of(font, 'H')},
                {30, 0, 0, 1, glyph_of(font, ' ')},
                {60, -20, 0, 2, glyph_of(font, 'H')}};
  text.runs = {run};
  const Pixmap p = render_ok(page(120, 80, {Node(text)}));
  dump_png(p, "glyphs");
  // DejaVu Sans 'H' at 50 pt: stems at x ~ 5 to 11 and 31 to 37, cross bar at y ~ 18 to 21.5.
  EXPECT_EQ(at(p, 10 + 7, 60 - 30), (Rgba{0, 0, 0, 255}));   // left stem
  EXPECT_EQ(at(p, 10 + 20, 60 - 10), kWhite);                // between the stems
  EXPECT_EQ(at(p, 10 + 20, 60 - 20), (Rgba{0, 0, 0, 255}));  // cross bar
  EXPECT_EQ(at(p, 10 + 7, 60 + 2), kWhite);                  // below the baseline
  EXPECT_EQ(at(p, 70 + 7, 40 - 20), (Rgba{0, 0, 0, 255}));   // the raised second 'H'
  EXPECT_EQ(at(p, 70 + 7, 40 + 5), kWhite);

  // Junk bytes, empty bytes and a null buffer each fail the whole render with the font message
  // instead of skipping the run.
  for (SharedBytes bad : {share_bytes({1, 2, 3, 4}), share_bytes({}), SharedBytes()}) {
    text.runs[0].font = {bad, 0};
    auto r = render_pixmap(page(120, 80, {Node(text)}), false, 1.0);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failure().message, "invalid font data");
  }
  text.runs[0].font = {font, 1};  // no second face in a plain font file
  EXPECT_FALSE(render_pixmap(page(120, 80, {Node(text)}), false, 1.0).ok());
}

}  // namespace
}  // namespace cv::raster::test
