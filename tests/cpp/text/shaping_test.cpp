#include "text/shaping.h"

#include <gtest/gtest.h>

#include "core/result.h"
#include "text/builtin_fonts.h"
#include "text/fonts.h"

namespace cv::text {
namespace {

FontData liberation() {
  auto bytes = builtin_font_bytes(BuiltinFont::LiberationSansRegular);
  return {share_bytes(Bytes(bytes.begin(), bytes.end())), 0};
}

float total_advance(const GlyphRun& run) {
  float sum = 0;
  for (const auto& g : run.glyphs) sum += g.advance;
  return sum;
}

TEST(MissingGlyphs, ReportsEachUnmappedCharacterOnceSkippingSpacesAndControls) {
  // ★ U+2605 and 漢 are not in Liberation Sans; tab, NBSP, ideographic space and C1 NEL are spaces
  // or controls and never count.
  auto missing = missing_glyphs(liberation(), "a★b★\t\u00a0\u3000\u0085漢★");
  EXPECT_EQ(missing, (std::vector<char32_t>{0x2605, 0x6F22}));
  EXPECT_TRUE(missing_glyphs(liberation(), "Hello, world 0.5").empty());
}

TEST(MissingGlyphs, BufferWithoutAFaceLacksEveryCharacter) {
  FontData junk{share_bytes(Bytes(100, 7)), 0};
  EXPECT_EQ(missing_glyphs(junk, "ab a"), (std::vector<char32_t>{'a', 'b'}));
  FontData past_last_face{liberation().data, 3};
  EXPECT_EQ(missing_glyphs(past_last_face, "x"), (std::vector<char32_t>{'x'}));
}

TEST(ShapeText, PositionsGlyphsAlongThePenWithByteClusters) {
  GlyphRun run = shape_text(liberation(), "aé b", 12.0f);
  ASSERT_EQ(run.glyphs.size(), 4u);
  EXPECT_EQ(run.text, "aé b");
  EXPECT_EQ(run.size, 12.0f);
  float pen = 0;
  const uint32_t clusters[] = {0, 1, 3, 4};  // é takes two bytes
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(run.glyphs[i].x, pen);
    EXPECT_EQ(run.glyphs[i].y, 0.0f);
    EXPECT_EQ(run.glyphs[i].cluster, clusters[i]);
    pen += run.glyphs[i].advance;
  }
  // Liberation Sans: 'a' advances 1139 of 2048 units.
  EXPECT_FLOAT_EQ(run.glyphs[0].advance, 1139.0f * 12.0f / 2048.0f);
  EXPECT_TRUE(shape_text(liberation(), "", 12.0f).glyphs.empty());
}

TEST(ShapeText, InvalidFontDataIsAnInternalFailure) {
  FontData junk{share_bytes(Bytes(64, 0)), 0};
  try {
    shape_text(junk, "a", 10.0f);
    FAIL() << "no failure";
  } catch (const InternalFailure& failure) {
    EXPECT_STREQ(failure.what(), "invalid font data");
  }
}

struct FallbackCase {
  const char* text;
  std::vector<std::pair<std::string, size_t>> runs;  // text and face (0 primary, k fallback k)
};

TEST(ShapeWithFallback, SplitsRunsByTheFirstFaceThatMapsEachCharacter) {
  // Fira Math lacks ★; STIX Two Math has it, so it goes to the second fallback.
  std::vector<FontData> fallbacks = {fira_math_font(), stix_math_font()};
  FontData primary = liberation();
  const FallbackCase cases[] = {
      {"plain text", {{"plain text", 0}}},
      {"a★b", {{"a", 0}, {"★", 2}, {"b", 0}}},
      {"★ ★", {{"★ ★", 2}}},
      {" ★", {{" ", 0}, {"★", 2}}},
      {"a 漢b", {{"a 漢b", 0}}},  // no face maps 漢: it stays in the primary run
      {"★a ", {{"★", 2}, {"a ", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto runs = shape_with_fallback(primary, fallbacks, c.text, 10.0f);
    ASSERT_EQ(runs.size(), c.runs.size());
    float pen = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].text, c.runs[i].first);
      const FontData& face = c.runs[i].second == 0 ? primary : fallbacks[c.runs[i].second - 1];
      EXPECT_EQ(runs[i].font.data, face.data);
      // Each run continues where the previous one ended.
      ASSERT_FALSE(runs[i].glyphs.empty());
      EXPECT_FLOAT_EQ(runs[i].glyphs.front().x, pen);
      pen += total_advance(runs[i]);
    }
  }
  auto empty = shape_with_fallback(primary, fallbacks, "", 10.0f);
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].glyphs.empty());
}

TEST(ShapeWithFallback, LastLetterFollowsTheAdvancesBeforeIt) {
  std::vector<FontData> fallbacks = {stix_math_font()};
  auto runs = shape_with_fallback(liberation(), fallbacks, "x★x", 20.0f);
  ASSERT_EQ(runs.size(), 3u);
  float a = shape_text(liberation(), "x", 20.0f).glyphs[0].advance;
  float star = shape_text(stix_math_font(), "★", 20.0f).glyphs[0].advance;
  EXPECT_FLOAT_EQ(runs[2].glyphs[0].x, a + star);
  EXPECT_EQ(runs[2].glyphs[0].cluster, 0u);  // clusters stay relative to the run's own text
}

TEST(IsSpaceOrControl, CoversWhiteSpaceAndControlsOnly) {
  for (char32_t c : {0x00, 0x09, 0x1F, 0x20, 0x7F, 0x85, 0x9F, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028,
                     0x2029, 0x202F, 0x205F, 0x3000}) {
    EXPECT_TRUE(is_space_or_control(c)) << std::hex << uint32_t(c);
  }
  for (char32_t c : {0x21, 0x41, 0xA1, 0x200B, 0x2605, 0xFEFF}) {
    EXPECT_FALSE(is_space_or_control(c)) << std::hex << uint32_t(c);
  }
}

}  // namespace
}  // namespace cv::text
