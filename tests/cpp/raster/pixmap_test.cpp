// Premultiplied pixmaps converted to straight alpha for the PNG writer.
#include "raster/pixmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/scene.h"

namespace cv::raster {
namespace {

TEST(StraightAlpha, PremultipliedPixelsConvert) {
  struct Case {
    Color in, out;
  };
  const std::vector<Case> cases = {
      {{64, 0, 0, 128}, {128, 0, 0, 128}},
      {{1, 1, 1, 3}, {85, 85, 85, 3}},
      {{0, 0, 0, 0}, {0, 0, 0, 0}},
      {{9, 9, 9, 0}, {0, 0, 0, 0}},              // not a valid premultiplied pixel: cleared
      {{200, 100, 0, 100}, {255, 255, 0, 100}},  // over-bright clamps
      {{10, 20, 30, 255}, {10, 20, 30, 255}},
  };
  Pixmap pixmap{uint32_t(cases.size()), 1, {}};
  for (const Case& c : cases)
    pixmap.data.insert(pixmap.data.end(), {c.in.r, c.in.g, c.in.b, c.in.a});
  unpremultiply(pixmap);
  for (size_t i = 0; i < cases.size(); ++i) {
    const uint8_t* p = &pixmap.data[4 * i];
    EXPECT_EQ((Color{p[0], p[1], p[2], p[3]}), cases[i].out) << i;
  }
}

}  // namespace
}  // namespace cv::raster
