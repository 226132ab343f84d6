#include "text/bidi.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "text/builtin_fonts.h"
#include "text/fonts.h"
#include "text/shaping.h"

namespace cv::text {
namespace {

TEST(Bidi, LevelRunsOfOneLine) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, int>> runs;  // text and level
  };
  const Case cases[] = {
      {"", {}},
      {"plain 12.5%", {{"plain 12.5%", 0}}},  // digits after letters read left to right
      {"12", {{"12", 0}}},
      {"e\u0301te\u0301", {{"e\u0301te\u0301", 0}}},
      {"مرحبا", {{"مرحبا", 1}}},
      {" مرحبا", {{" مرحبا", 1}}},  // the first strong character sets the direction
      {"مرحبا 123", {{"مرحبا ", 1}, {"123", 2}}},
      {"שלום 3.5 עולם", {{"שלום ", 1}, {"3.5", 2}, {" עולם", 1}}},
      {"abc שלום 42", {{"abc ", 0}, {"שלום ", 1}, {"42", 2}}},
      {"abc שלום ", {{"abc ", 0}, {"שלום", 1}, {" ", 0}}},  // trailing space: paragraph level
      {"x = 1 and مرحبا here", {{"x = 1 and ", 0}, {"مرحبا", 1}, {" here", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    std::vector<std::pair<std::string, int>> got;
    for (const BidiRun& r : bidi_runs(text)) {
      got.push_back({text.substr(r.begin, r.end - r.begin), r.level});
    }
    EXPECT_EQ(got, c.runs);
  }
}

TEST(Bidi, VisualOrderReversesStretchesFromTheHighestLevelDown) {
  const std::pair<std::vector<uint8_t>, std::vector<size_t>> cases[] = {
      {{}, {}},
      {{0, 0}, {0, 1}},
      {{1, 1}, {1, 0}},
      {{0, 1, 2}, {0, 2, 1}},
      {{1, 2, 1}, {2, 1, 0}},
      {{0, 1, 0, 1, 1}, {0, 1, 2, 4, 3}},
  };
  for (const auto& [levels, order] : cases) EXPECT_EQ(visual_order(levels), order);
}

FontData liberation() {
  auto bytes = builtin_font_bytes(BuiltinFont::LiberationSansRegular);
  return {share_bytes(Bytes(bytes.begin(), bytes.end())), 0};
}

std::vector<uint32_t> clusters_left_to_right(const GlyphRun& run) {
  std::vector<uint32_t> out;
  for (const PositionedGlyph& g : run.glyphs) out.push_back(g.cluster);
  return out;
}

TEST(Bidi, MixedTextIsShapedRunByRunInVisualOrder) {
  // Cluster values are byte offsets; Arabic letters take two bytes each. Glyphs whose characters
  // the face lacks still show the order.
  EXPECT_EQ(clusters_left_to_right(shape_text(liberation(), "مرحبا 123", 10)),
            (std::vector<uint32_t>{11, 12, 13, 10, 8, 6, 4, 2, 0}));
  EXPECT_EQ(clusters_left_to_right(shape_text(liberation(), "ab שלום 42", 10)),
            (std::vector<uint32_t>{0, 1, 2, 12, 13, 11, 9, 7, 5, 3}));
  const GlyphRun run = shape_text(liberation(), "مرحبا 123", 10);
  for (size_t i = 1; i < run.glyphs.size(); ++i) {
    EXPECT_FLOAT_EQ(run.glyphs[i].x, run.glyphs[i - 1].x + run.glyphs[i - 1].advance);
  }
}

TEST(Bidi, FallbackRunsOfRightToLeftTextAreLaidOutFromTheRight) {
  // The star comes from the fallback face; read right to left, it is drawn left of the word.
  std::vector<FontData> fallbacks = {stix_math_font()};
  auto runs = shape_with_fallback(liberation(), fallbacks, "שלום ★", 20.0f);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "שלום ");
  EXPECT_EQ(runs[1].text, "★");
  EXPECT_FLOAT_EQ(runs[1].glyphs[0].x, 0.0f);
  EXPECT_FLOAT_EQ(runs[0].glyphs[0].x, runs[1].glyphs[0].advance);
}

}  // namespace
}  // namespace cv::text
