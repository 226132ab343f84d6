/*
 * Checks font_vmetrics in three ways. For Liberation Sans at size 10, ascent, descent and line gap
 * must equal the font-unit values times 10/2048, and the underline and strikeout values must have
 * the expected signs. Tripling the size must triple each checked metric. The raw metrics cache
 * must empty at its 65th distinct buffer without changing any result, and junk bytes must throw
 * InternalFailure.
 */
#include "text/vmetrics.h"

#include <gtest/gtest.h>

#include "core/result.h"
#include "text/builtin_fonts.h"

namespace cv::text {
namespace {

// Copies the builtin bytes into a fresh shared buffer on every call, so the cache test below gets
// a new cache entry from each call.
FontData builtin(BuiltinFont font) {
  auto bytes = builtin_font_bytes(font);
  return {share_bytes(Bytes(bytes.begin(), bytes.end())), 0};
}

TEST(FontVMetrics, LiberationSansLinesAndLinearScaling) {
  FontData face = builtin(BuiltinFont::LiberationSansRegular);
  VMetrics m10 = font_vmetrics(face, 10.0f);
  // Liberation Sans (2048 units): hhea 1854 / -434 / 67, post underline -67 / 150, OS/2
  // strikeout 530 / 102.
  EXPECT_NEAR(m10.ascent, 1854 * 10.0f / 2048, 1e-4);
  // Descent is reported as a positive magnitude even though the font stores -434.
  EXPECT_NEAR(m10.descent, 434 * 10.0f / 2048, 1e-4);
  EXPECT_NEAR(m10.line_gap, 67 * 10.0f / 2048, 1e-4);
  // For the decoration lines only the signs are checked: underline offset positive, strikeout
  // offset negative.
  EXPECT_GT(m10.underline_offset, 0);
  EXPECT_GT(m10.underline_thickness, 0);
  EXPECT_LT(m10.strikeout_offset, 0);
  EXPECT_GT(m10.strikeout_thickness, 0);
  VMetrics m30 = font_vmetrics(face, 30.0f);
  EXPECT_FLOAT_EQ(m30.ascent, 3 * m10.ascent);
  EXPECT_FLOAT_EQ(m30.descent, 3 * m10.descent);
  EXPECT_FLOAT_EQ(m30.strikeout_offset, 3 * m10.strikeout_offset);
}

TEST(FontVMetrics, CacheEmptiesAtThe65thFaceWithUnchangedResults) {
  FontData first = builtin(BuiltinFont::DejaVuSansSubset);
  VMetrics before = font_vmetrics(first, 12.0f);
  std::vector<FontData> faces;  // distinct buffers of one face
  // Stops at exactly 64 entries, with the first face's entry still among them.
  while (raw_vmetrics_cache_size() < 64) {
    faces.push_back(builtin(BuiltinFont::LiberationSansBold));
    font_vmetrics(faces.back(), 12.0f);
  }
  // Querying an already cached buffer adds no entry, so the size stays at 64.
  EXPECT_EQ(font_vmetrics(first, 12.0f).ascent, before.ascent);  // still cached: no reset
  EXPECT_EQ(raw_vmetrics_cache_size(), 64u);
  faces.push_back(builtin(BuiltinFont::LiberationSansBold));
  font_vmetrics(faces.back(), 12.0f);
  // The 65th distinct buffer empties the cache before it is inserted, leaving one entry.
  EXPECT_EQ(raw_vmetrics_cache_size(), 1u);
  VMetrics after = font_vmetrics(first, 12.0f);
  EXPECT_EQ(after.ascent, before.ascent);
  EXPECT_EQ(after.underline_offset, before.underline_offset);
  // The first face is measured again and re-inserted with identical values, making two entries.
  EXPECT_EQ(raw_vmetrics_cache_size(), 2u);
}

TEST(FontVMetrics, InvalidFontDataIsAnInternalFailure) {
  FontData junk{share_bytes(Bytes(16, 1)), 0};
  EXPECT_THROW(font_vmetrics(junk, 10.0f), InternalFailure);
}

}  // namespace
}  // namespace cv::text
