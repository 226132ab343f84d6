// Marker stamping: phases, the compositing arithmetic, the switch at 64 marks, clipping at edges.
#include "raster/stamps.h"

#include "core/geometry.h"
#include "raster_fixture.h"

namespace cv::raster::test {
namespace {

// Builds a marker node whose shape is a circle of radius r centred on the origin, so each entry of
// positions is where one copy is centred; the fill is an opaque blue.
MarkersNode disc_markers(double r, std::vector<Point> positions) {
  MarkersNode m;
  append_circle(m.path, 0, 0, r, 0.01);
  m.positions = std::move(positions);
  m.fill = Color{0, 0, 200, 255};
  return m;
}

// The cases show how a placement is split. x and y are measured in eighths of a pixel, rounded
// half up. The whole pixels, less the tile origin, give px and py, and the remainder picks the
// tile as yphase * 8 + xphase. For example, x = -0.25 is -2 eighths, which is pixel -1 at phase 6.
// That gives tile 6 and px = -1 - 5 = -6. A NaN x is expected to give phase 0 and px 0, ignoring
// ox.
TEST(Stamps, PhaseAndTilePosition) {
  StampTiles tiles;
  tiles.ox = 5, tiles.oy = 4;
  struct Case {
    double x, y;
    uint32_t tile;
    int32_t px, py;
  } cases[] = {
      {10.0, 10.0, 0, 5, 6},
      {10.97, 10.0, 0, 6, 6},  // 7.76 eighths round up to the next whole pixel
      {10.5, 10.0, 4, 5, 6},
      {10.0, 10.25, 8 * 2, 5, 6},
      {10.9375, 10.0625, 8 * 1, 6, 6},  // 15/16 gives phase 0, 1/16 rounds up to phase 1
      {-0.25, 0, 6, -6, -4},
      {NAN, 0, 0, 0, -4},
  };
  for (const Case& c : cases) {
    // The mark index 7 is an arbitrary value that must come back unchanged in every placement.
    StampPlacement p = place_stamp(tiles, c.x, c.y, 7);
    EXPECT_EQ(p.tile, c.tile) << c.x << "," << c.y;
    EXPECT_EQ(p.px, c.px) << c.x;
    EXPECT_EQ(p.py, c.py) << c.y;
    EXPECT_EQ(p.mark, 7u);
  }
}

// The expected bytes follow premultiplied source-over. Over white, {64,0,0,128} gives 64 + 255 *
// 127/255 = 191 for red and 127 for the other channels. With a tint, the tile's alpha works as a
// threshold: 127 skips and 128 draws the full premultiplied tint. The tint's colour is scaled by
// its alpha, so 200 * 128/255 ≈ 100. A mask scales the result, so 255 * 128/255 = 128.
TEST(Stamps, BlitArithmetic) {
  struct Case {
    const char* name;
    Bytes tile, dst;
    std::optional<Color> tint;
    uint8_t mask;
    Bytes want;
  } cases[] = {
      {"opaque untinted replaces", {10, 20, 30, 255}, {1, 2, 3, 4}, {}, 255, {10, 20, 30, 255}},
      {"partial source over", {64, 0, 0, 128}, {255, 255, 255, 255}, {}, 255, {191, 127, 127, 255}},
      {"zero coverage skips", {0, 0, 0, 0}, {9, 9, 9, 9}, {}, 255, {9, 9, 9, 9}},
      {"tinted", {255, 255, 255, 255}, {0, 0, 0, 0}, Color{255, 0, 0, 255}, 255, {255, 0, 0, 255}},
      {"tinted at half alpha",
       {255, 255, 255, 255},
       {0, 0, 0, 0},
       Color{200, 100, 0, 128},
       255,
       {100, 50, 0, 128}},
      {"tint coverage below 128 skips",
       {127, 127, 127, 127},
       {5, 5, 5, 5},
       Color{9, 9, 9, 1},
       255,
       {5, 5, 5, 5}},
      {"tint coverage of 128 draws",
       {128, 128, 128, 128},
       {0, 0, 0, 0},
       Color{255, 255, 255, 1},
       255,
       {1, 1, 1, 1}},
      {"partial mask scales", {255, 0, 0, 255}, {0, 0, 0, 0}, {}, 128, {128, 0, 0, 128}},
      {"zero mask skips", {255, 0, 0, 255}, {3, 3, 3, 3}, {}, 0, {3, 3, 3, 3}},
  };
  for (const Case& c : cases) {
    // A single-pixel tile and destination, so each case checks one pixel's arithmetic.
    Pixmap tile{1, 1, c.tile};
    Bytes dst = c.dst;
    const uint8_t mask = c.mask;
    // A full mask is passed as nullptr so the 255 cases run the path without a mask. Only the
    // other mask values go through a pointer to the one mask byte.
    blit_tile(dst.data(), 1, 1, tile, 0, 0, c.mask == 255 ? nullptr : &mask,
              c.tint ? &*c.tint : nullptr);
    EXPECT_EQ(dst, c.want) << c.name;
  }
}

// An opaque 3x3 tile is placed over a 4x3 destination at offsets that hang over each edge or lie
// wholly outside. The INT32_MAX / INT32_MIN pair checks that extreme offsets draw nothing and do
// not wrap into other rows.
TEST(Stamps, BlitClipsAtEveryEdgeWithoutWrapping) {
  Pixmap tile{3, 3, Bytes(3 * 3 * 4, 255)};
  for (auto [px, py] : std::vector<std::pair<int32_t, int32_t>>{
           {-1, -1}, {2, 1}, {-2, 1}, {3, -2}, {-3, 0}, {4, 0}, {0, 3}, {INT32_MAX, INT32_MIN}}) {
    Bytes dst(4 * 3 * 4, 0);
    blit_tile(dst.data(), 4, 3, tile, px, py, nullptr, nullptr);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        // The bounds are widened to int64 so that px + 3 cannot overflow when px is INT32_MAX.
        const bool inside =
            x >= int64_t(px) && x < int64_t(px) + 3 && y >= int64_t(py) && y < int64_t(py) + 3;
        // Only the red byte of each pixel is checked; the tile is 255 in every channel.
        ASSERT_EQ(dst[(y * 4 + x) * 4], inside ? 255 : 0)
            << px << "," << py << " at " << x << "," << y;
      }
  }
}

TEST(Stamps, SixtyFourMarksAreStampedSixtyThreeAreNot) {
  std::vector<Point> positions;
  // 64 marks on an 8x8 grid, 12 pixels apart, each at a .97 fraction, so stamping rounds every
  // mark to the next whole pixel.
  for (int i = 0; i < 64; ++i) positions.push_back({8.97 + (i % 8) * 12, 8.97 + (i / 8) * 12});
  // The reference draws each mark as its own filled circle at the exact position, bypassing the
  // marker node.
  auto as_paths = [](const MarkersNode& m) {
    std::vector<Node> nodes;
    for (Point p : m.positions) {
      Path moved;
      append_circle(moved, p.x, p.y, 3, 0.01);
      nodes.push_back(filled(moved, *m.fill));
    }
    return nodes;
  };
  MarkersNode m63 = disc_markers(3, {positions.begin(), positions.end() - 1});
  MarkersNode m64 = disc_markers(3, positions);
  const Pixmap p63 = render_ok(page(100, 100, {Node(m63)}), true);
  // With 63 marks the output stays within 1 of exact drawing, which is what the test name calls
  // not stamped.
  EXPECT_LE(max_difference(p63, render_ok(page(100, 100, as_paths(m63)), true)), 1);

  const Pixmap p64 = render_ok(page(100, 100, {Node(m64)}), true);
  // Only a fill is given (no stroke), under the identity transform. So one fill tile is expected
  // for each of the 8 x 8 = 64 phase combinations, and no stroke tiles.
  auto tiles = build_stamp_tiles(*normalize_path(m64.path), m64.fill, {}, FillRule::NonZero, false,
                                 Affine());
  ASSERT_TRUE(tiles);
  EXPECT_EQ(tiles->fill.size(), 64u);
  EXPECT_TRUE(tiles->stroke.empty());
  // The expected page is built by hand: every mark is placed and blitted without a mask or tint
  // onto a transparent 100x100 buffer. The renderer's output must match it exactly.
  Pixmap want{100, 100, Bytes(100 * 100 * 4, 0)};
  for (uint32_t i = 0; i < 64; ++i) {
    StampPlacement s = place_stamp(*tiles, positions[i].x, positions[i].y, i);
    blit_tile(want.data.data(), 100, 100, tiles->fill[s.tile], s.px, s.py, nullptr, nullptr);
  }
  EXPECT_EQ(max_difference(p64, want), 0);
  // Stamps snap x.97 to the next pixel, so they differ from exact drawing.
  EXPECT_GT(max_difference(p64, render_ok(page(100, 100, as_paths(m64)), true)), 5);
}

TEST(Stamps, TileSizeLimits) {
  auto shape = [](double r) {
    Path p;
    append_circle(p, 0, 0, r, 0.01);
    return *normalize_path(p);
  };
  const Color c{1, 2, 3, 255};
  auto small = build_stamp_tiles(shape(3), c, {}, FillRule::NonZero, false, Affine::scale(2, 2));
  ASSERT_TRUE(small);
  // Radius 3 scaled by 2 reaches ±6; the 1.5 margin and the outward rounding give -8..8, so the
  // origin sits at 8.
  EXPECT_EQ(small->tile_width, 16);  // floor(-6 - 1.5) = -8 .. ceil(6 + 1.5) = 8
  EXPECT_EQ(small->ox, 8);
  // A radius of 50 is expected to exceed the size limit, and a NaN scale to be refused; both
  // return no tiles.
  EXPECT_FALSE(build_stamp_tiles(shape(50), c, {}, FillRule::NonZero, false, Affine()));
  EXPECT_FALSE(build_stamp_tiles(shape(3), c, {}, FillRule::NonZero, false, Affine::scale(NAN, 1)));
  // A wide outline widens the tile instead of being cut off at its edge.
  MarkerStroke wide{c, {}};
  wide.settings.width = 8;
  auto outlined = build_stamp_tiles(shape(3), c, wide, FillRule::NonZero, false, Affine());
  ASSERT_TRUE(outlined);
  // Half of the 8-wide outline adds 4 to the radius of 3, giving ±7. The margin then gives
  // -8.5..8.5, which rounds out to -9..9, a width of 18.
  EXPECT_EQ(outlined->tile_width, 18);  // -7 - 1.5 .. 7 + 1.5
}

TEST(Stamps, ColouredMarksWithOutlines) {
  MarkersNode m = disc_markers(8, {});
  m.fill = Color{0, 255, 0, 255};  // ignored: every mark has its own colour
  m.stroke = Stroke{{0, 0, 0, 255}, 2, std::nullopt, LineCap::Butt, LineJoin::Round};
  m.colors.emplace();
  // 80 marks, ten to a row and 20 pixels apart: even indices are blue and odd ones red.
  for (int i = 0; i < 80; ++i) {
    m.positions.push_back({12.0 + (i % 10) * 20, 12.0 + (i / 10) * 20});
    m.colors->push_back(i % 2 ? Color{255, 0, 0, 255} : Color{0, 0, 255, 255});
  }
  m.positions.push_back({500, 500});  // more positions than colours: only coloured marks draw
  const Pixmap p = render_ok(page(200, 170, {Node(m)}));
  dump_png(p, "coloured_stamps");
  EXPECT_EQ(at(p, 12, 12), (Rgba{0, 0, 255, 255}));
  EXPECT_EQ(at(p, 32, 12), (Rgba{255, 0, 0, 255}));
  // (32, 4) lies 8 above the centre of mark 1, on the disc's edge, where the 2-wide black outline
  // covers it.
  EXPECT_EQ(at(p, 32, 4), (Rgba{0, 0, 0, 255}));  // outline over the fill's edge
  EXPECT_EQ(at(p, 32 + 7, 12), (Rgba{0, 0, 0, 255}));
  // x = 22 falls midway between marks 0 and 1, outside both discs and their outlines.
  EXPECT_EQ(at(p, 22, 12), (Rgba{255, 255, 255, 255}));
}

TEST(Stamps, StampsUnderAClipAreCutWithPartialCoverage) {
  std::vector<Point> positions;
  for (int i = 0; i < 100; ++i) positions.push_back({10, 10 + 20.0 * i});
  Group g;
  // The clip runs to x = 10.5, so the pixel spanning 10..11 is half inside. The discs, centred at
  // x = 10, extend past it.
  g.clip = ClipPath{rect_path(0, 0, 10.5, 2000), FillRule::NonZero};
  MarkersNode m = disc_markers(5, positions);
  m.fill = Color{255, 0, 0, 255};
  g.children = {Node(m)};
  const Pixmap p = render_ok(page(20, 2000, {Node(g)}), true);
  EXPECT_EQ(at(p, 8, 10), (Rgba{255, 0, 0, 255}));
  // Half of that pixel's area is inside the clip, so its alpha is expected near 128.
  EXPECT_NEAR(at(p, 10, 10).a, 128, 1);
  EXPECT_EQ(at(p, 12, 10), (Rgba{0, 0, 0, 0}));
}

TEST(Stamps, BandedStampsMatchOneBandAtBandAndPageEdges) {
  // A page busy enough for bands of 32 rows (600 x 500: 16 bands of 32, the last of 20 rows);
  // marks straddle band boundaries and every page edge.
  MarkersNode m = disc_markers(4, {});
  m.stroke = Stroke{{0, 0, 0, 255}, 1, std::nullopt, LineCap::Butt, LineJoin::Round};
  for (int i = 0; i < 7000; ++i) {
    // The offsets step y by 0.4 and shift it by -0.5, so centres land just before and after
    // multiples of 32. The largest y, 513.1, also runs past the bottom edge of 500.
    const double y = 32.0 * (i % 17) + (i % 5) * 0.4 - 0.5;  // across band boundaries
    if (i % 3 == 0) m.positions.push_back({599.6, y});       // cut by the right edge
    if (i % 3 == 1) m.positions.push_back({-1.3, y + 16});   // cut by the left edge
    if (i % 3 == 2) m.positions.push_back({20 + std::fmod(i * 7.77, 560), y});
  }
  const Scene s = page(600, 500, {Node(m)});
  // The plan must come out banded (cached), otherwise the comparison below would test nothing.
  ASSERT_TRUE(plan_bands(600, 500, scene_work(s.nodes, Affine())).cached);
  const Pixmap banded = render_ok(s, true);
  const Pixmap single = render_ok(s, true, 1.0, Banding::Single);
  dump_png(banded, "stamp_edges");
  EXPECT_EQ(max_difference(banded, single), 0);
  // Marks cut by the right edge leave the start of the next rows untouched (no wrapping).
  for (uint32_t y = 0; y < 500; ++y) {
    // These rows are far from the left-edge marks, which are centred near y % 32 = 16. Any paint
    // in column 2 there would have to come from a right-edge mark wrapping into the next row.
    if (y % 32 <= 6 || y % 32 >= 26) {
      ASSERT_EQ(at(banded, 2, y).a, 0) << y;
    }
  }
  // The right-edge mark at y = -0.5 covers the top-right corner pixel.
  EXPECT_GT(at(banded, 599, 0).a, 0);
}

}  // namespace
}  // namespace cv::raster::test
