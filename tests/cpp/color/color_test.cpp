// Internals of the colour layer that the Python surface cannot reach directly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "color/colorspace.h"
#include "color/cvd.h"
#include "color/interp.h"
#include "color/lut.h"
#include "core/quoted.h"
#include "core/result.h"

namespace cv::color {
namespace {

TEST(ColorSpace, Cam16UcsRoundTripsOverAGrid) {
  int worst = 0;
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) {
        Rgb8 c = {uint8_t(r), uint8_t(g), uint8_t(b)};
        Rgb8 back = cam16ucs_to_srgb(srgb_to_cam16ucs(c));
        for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(back[i] - c[i]));
      }
    }
  }
  EXPECT_EQ(worst, 0);
}

TEST(ColorSpace, BlackIsExactlyZeroInCam16Ucs) {
  EXPECT_EQ(srgb_to_cam16ucs({0, 0, 0}), (Vec3{0.0, 0.0, 0.0}));
  EXPECT_EQ(cam16ucs_to_srgb({0.0, 0.0, 0.0}), (Rgb8{0, 0, 0}));
}

TEST(Quoted, EscapesLikeAStringLiteral) {
  const std::pair<std::string, std::string> cases[] = {
      {"Protanopia", "\"Protanopia\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\n\r\t", "\"\\n\\r\\t\""},
      {std::string("\x01\x1b\x7f", 3), "\"\\u{01}\\u{1b}\\u{7f}\""},
      {"\xc2\x85", "\"\\u{85}\""},   // U+0085, a control character beyond ASCII
      {"\xc3\xa9", "\"\xc3\xa9\""},  // printable non-ASCII stays as it is
      {std::string("\0", 1), "\"\\u{00}\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(quoted_literal(text), expected) << text;
  EXPECT_EQ(unknown_cvd_kind_message("x"), "unknown CVD kind \"x\"");
}

TEST(Stops, SortInTotalOrderKeepingTies) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -0 sorts before +0, so the +0 stop (white) is the later one of the hard edge at 0.
  std::vector<ColorStop> stops = {{0.0, {255, 255, 255}}, {-0.0, {0, 0, 0}}, {nan, {9, 9, 9}}};
  ColormapTable table = table_from_stops(stops, StopSpace::Srgb);
  EXPECT_EQ(table[0], (Rgb8{0, 0, 0}));  // t = 0 <= first position (-0): the first stop
  // Past the +0 stop nothing matches (the NaN stop never does): the last stop, the NaN one.
  EXPECT_EQ(table[1], (Rgb8{9, 9, 9}));
  EXPECT_THROW(table_from_stops({}, StopSpace::Oklab), InternalFailure);
}

TEST(MapToEntries, ParallelPathMatchesSerialAndShortTablesFail) {
  Bytes lut(1024);
  for (size_t i = 0; i < lut.size(); ++i) lut[i] = uint8_t(i / 4);
  ColorMapper mapper(share_bytes(lut), "linear", 0.0, 1.0);
  std::vector<double> values(300000);
  for (size_t i = 0; i < values.size(); ++i) values[i] = double(i % 1000) / 999.0;
  values[7] = std::numeric_limits<double>::quiet_NaN();
  std::vector<uint16_t> entries(values.size());
  map_to_entries(mapper, values.data(), values.size(), entries.data());
  for (size_t i = 0; i < values.size(); ++i) {
    auto mapped = mapper.map(values[i]);
    ASSERT_EQ(entries[i], mapped ? mapped->index : NO_COLOR) << i;
  }

  ColorMapper short_mapper(share_bytes(Bytes(8)), "linear", 0.0, 1.0);
  double low[] = {0.0, 0.001}, high[] = {0.0, 1.0};
  uint16_t out[2];
  map_to_entries(short_mapper, low, 2, out);  // entries 0 and 0: inside the table
  EXPECT_EQ(out[1], 0);
  EXPECT_THROW(map_to_entries(short_mapper, high, 2, out), InternalFailure);
}

}  // namespace
}  // namespace cv::color
