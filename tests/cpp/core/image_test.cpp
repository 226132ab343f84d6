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

namespace cv {
namespace {

// Every window of rows equals those rows of the whole resampled image, in both pass orders and
// in value space.
TEST(ResampledRows, WindowsMatchTheWholeImage) {
  Bytes px;
  for (uint32_t i = 0; i < 37 * 23; ++i) {
    px.insert(px.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i >> 2), uint8_t(40 + i % 200)});
  }
  const ImageData colour = rgba_image(px, 37, 23);
  std::vector<float> field(37 * 23);
  for (size_t i = 0; i < field.size(); ++i) field[i] = i % 11 ? float(i % 97) / 96 : NAN;
  const ImageData mapped = ImageData::with_field(colour, field, lut_with_alpha(230));
  struct Case {
    const ImageData* image;
    uint32_t tw, th;
  };
  for (const Case& c : {Case{&colour, 300, 101}, Case{&colour, 9, 77}, Case{&colour, 80, 5},
                        Case{&mapped, 120, 90}}) {
    const Bytes whole = *ImageData::resampled_to(*c.image, c.tw, c.th).rgba;
    for (RowWindow rows : {RowWindow{0, c.th}, RowWindow{0, 1}, RowWindow{c.th / 3, c.th / 2 + 1},
                           RowWindow{c.th - 1, c.th}}) {
      auto window = resampled_rows(*c.image, c.tw, c.th, rows);
      ASSERT_TRUE(window);
      const size_t row = size_t(c.tw) * 4;
      EXPECT_EQ(*window, Bytes(whole.begin() + rows.first * row, whole.begin() + rows.end * row))
          << c.tw << " x " << c.th << " rows " << rows.first << ".." << rows.end;
    }
  }
  EXPECT_FALSE(resampled_rows(colour, 10, 10, {5, 5}));                     // empty window
  EXPECT_FALSE(resampled_rows(colour, 10, 10, {5, 11}));                    // past the end
  EXPECT_FALSE(resampled_rows(rgba_image({1, 2, 3}, 2, 1), 4, 4, {0, 4}));  // invalid pixels
}

// Sizes whose byte count is 2^64 or more: a wrapped product must never match a short buffer.
TEST(ImageSizes, ProductsThatWrapAreInvalid) {
  struct Case {
    size_t bytes;
    uint32_t w, h;
  };
  for (const Case& c : {Case{0, 1u << 31, 1u << 31}, Case{16, 1u << 31, 1u << 31},
                        Case{0, UINT32_MAX, UINT32_MAX}, Case{4, 1u << 30, UINT32_MAX}}) {
    const ImageData img = rgba_image(Bytes(c.bytes, 9), c.w, c.h);
    EXPECT_FALSE(img.has_valid_pixels()) << c.w << " x " << c.h;
    // Not resampled: the bytes come back unchanged under the new size.
    EXPECT_EQ(ImageData::resampled_to(img, 50, 40).rgba->size(), c.bytes);
  }
  EXPECT_TRUE(rgba_image(Bytes(24, 0), 3, 2).has_valid_pixels());
}

}  // namespace
}  // namespace cv
