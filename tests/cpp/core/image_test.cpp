#include "core/image.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/scene.h"

namespace cv {
namespace {

std::vector<std::vector<std::pair<uint32_t, float>>> taps_of(const AxisTaps& t) {
  std::vector<std::vector<std::pair<uint32_t, float>>> out;
  for (size_t i = 0; i + 1 < t.offsets.size(); ++i) {
    out.emplace_back();
    for (uint32_t k = t.offsets[i]; k < t.offsets[i + 1]; ++k) {
      out.back().push_back({t.taps[k].index, t.taps[k].weight});
    }
  }
  return out;
}

TEST(BoxFilter, DownUpAndFractionalFootprints) {
  using Taps = std::vector<std::vector<std::pair<uint32_t, float>>>;
  EXPECT_EQ(taps_of(AxisTaps::box_filter(4, 2)),
            (Taps{{{0, 0.5f}, {1, 0.5f}}, {{2, 0.5f}, {3, 0.5f}}}));
  EXPECT_EQ(taps_of(AxisTaps::box_filter(2, 4)), (Taps{{{0, 1}}, {{0, 1}}, {{1, 1}}, {{1, 1}}}));
  Taps three = taps_of(AxisTaps::box_filter(3, 2));
  ASSERT_EQ(three.size(), 2u);
  ASSERT_EQ(three[0].size(), 2u);
  EXPECT_EQ(three[0][0].first, 0u);
  EXPECT_NEAR(three[0][0].second, 2.0 / 3, 1e-6);
  EXPECT_NEAR(three[0][1].second, 1.0 / 3, 1e-6);
  EXPECT_EQ(three[1][0].first, 1u);
  EXPECT_NEAR(three[1][0].second, 1.0 / 3, 1e-6);
  EXPECT_NEAR(three[1][1].second, 2.0 / 3, 1e-6);
  EXPECT_EQ(AxisTaps::box_filter(3, 2).offsets, (std::vector<uint32_t>{0, 2, 4}));
}

ImageData rgba_image(Bytes pixels, uint32_t w, uint32_t h) {
  return ImageData{share_bytes(std::move(pixels)), std::nullopt, w, h};
}

Bytes lut_with_alpha(uint8_t alpha) {
  Bytes lut(1024);
  for (int i = 0; i < 256; ++i)
    lut[4 * i] = uint8_t(i), lut[4 * i + 1] = uint8_t(255 - i), lut[4 * i + 3] = alpha;
  return lut;
}

TEST(Resample, ColourPathIgnoresTransparentColour) {
  ImageData img = rgba_image({255, 0, 0, 255, 255, 255, 255, 0}, 2, 1);
  ImageData half = ImageData::resampled_to(img, 1, 1);
  EXPECT_EQ(*half.rgba, (Bytes{255, 0, 0, 128}));
  EXPECT_FALSE(half.field);
}

TEST(Resample, ColourPathBothPassOrdersAgree) {
  // A 4 x 2 gradient to 2 x 4 (vertical first would be larger) and 8 x 1 (horizontal first).
  Bytes px;
  for (int i = 0; i < 8; ++i) px.insert(px.end(), {uint8_t(i * 30), uint8_t(200 - i * 20), 7, 255});
  ImageData img = rgba_image(px, 4, 2);
  ImageData tall = ImageData::resampled_to(img, 2, 4);
  ASSERT_EQ(tall.rgba->size(), 2u * 4 * 4);
  // Target (0, 0) averages source x 0..1 of row 0: (0 + 30) / 2 = 15.
  EXPECT_EQ((*tall.rgba)[0], 15);
  EXPECT_EQ((*tall.rgba)[3], 255);
  ImageData wide = ImageData::resampled_to(img, 8, 1);
  // Target x 0 averages rows 0 and 1 of source x 0: (0 + 120) / 2 = 60.
  EXPECT_EQ((*wide.rgba)[0], 60);
}

TEST(Resample, ValuePathUsesLutEntriesAndFadesMissing) {
  ImageData base = rgba_image(Bytes(8, 0), 2, 1);
  ImageData img = ImageData::with_field(base, {0.0f, 1.0f}, lut_with_alpha(255));
  EXPECT_EQ(img.rgba, base.rgba);  // same pixel buffer
  ImageData half = ImageData::resampled_to(img, 1, 1);
  EXPECT_EQ(*half.rgba, (Bytes{128, 127, 0, 255}));  // entry 128, never a blend of 0 and 255
  ASSERT_TRUE(half.field);
  EXPECT_EQ((*half.field->values)[0], 0.5f);

  ImageData partly = ImageData::with_field(base, {0.25f, NAN}, lut_with_alpha(200));
  ImageData p = ImageData::resampled_to(partly, 1, 1);
  // u = 0.25 -> index 64 (63.75 rounds up); alpha 0.5 * 200 + 0.5 = 100.
  EXPECT_EQ(*p.rgba, (Bytes{64, 191, 0, 100}));
  EXPECT_EQ((*p.field->values)[0], 0.25f);

  ImageData missing = ImageData::with_field(base, {NAN, NAN}, lut_with_alpha(255));
  ImageData m = ImageData::resampled_to(missing, 1, 1);
  EXPECT_EQ(*m.rgba, (Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(std::isnan((*m.field->values)[0]));
  // Resampled again in value space.
  EXPECT_TRUE(ImageData::resampled_to(half, 3, 1).field);
}

TEST(Resample, FallbacksAndInvalidInput) {
  // A LUT that is not 1024 bytes: the colour path (no field in the result).
  ImageData img = rgba_image({10, 20, 30, 255, 10, 20, 30, 255}, 2, 1);
  ImageData odd_lut = ImageData::with_field(img, {0.0f, 1.0f}, Bytes(1000));
  ImageData r = ImageData::resampled_to(odd_lut, 1, 1);
  EXPECT_EQ(*r.rgba, (Bytes{10, 20, 30, 255}));
  EXPECT_FALSE(r.field);
  // A short pixel buffer: same bytes, new size.
  ImageData short_img = rgba_image({1, 2, 3}, 2, 1);
  ImageData s = ImageData::resampled_to(short_img, 5, 7);
  EXPECT_EQ(*s.rgba, (Bytes{1, 2, 3}));
  EXPECT_EQ(s.width, 5u);
  EXPECT_EQ(s.height, 7u);
  EXPECT_FALSE(ImageData::resampled_to(img, 0, 3).has_valid_pixels());
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

TEST(TargetPixels, RoundsShrinksAndCutsOnlyThinStrips) {
  struct Case {
    double w, h, cap, want_w, want_h;
  };
  const Case cases[] = {
      {10.4, 0.2, 100, 10, 1},         // rounded, at least one pixel
      {8000, 8000, 16e6, 4000, 4000},  // shrunk evenly
      {6000, 4000, 16e6, 4899, 3266},  // rounding may overshoot the cap a little: kept
      {1e12, 1, 16e6, 16e6, 1},        // a thin strip: the long side is cut to the cap
      {1, 4e9, 16e6, 1, 16e6},
      {2e7, 1, 16e6, 16e6, 1},  // held at one pixel after shrinking: cut as well
  };
  for (const Case& c : cases) {
    TargetPixels t = capped_target_pixels(c.w, c.h, c.cap);
    EXPECT_EQ(t.width, c.want_w) << c.w << " x " << c.h;
    EXPECT_EQ(t.height, c.want_h) << c.w << " x " << c.h;
    EXPECT_LE(t.width * t.height, c.cap + t.width + t.height);  // less than a row and a column over
  }
}

}  // namespace
}  // namespace cv
