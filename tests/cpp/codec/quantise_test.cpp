// Colour reduction of GIF frames: exact palettes for few colours, NeuQuant for many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "codec/gif_frame.h"
#include "codec/neuquant.h"

namespace cv::codec {
namespace {

// RGBA pixels (alpha 255) of `w` x `h` from a colour function of (x, y).
template <typename F>
std::vector<uint8_t> image(int w, int h, F colour) {
  std::vector<uint8_t> px;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgb c = colour(x, y);
      px.insert(px.end(), {c[0], c[1], c[2], 255});
    }
  }
  return px;
}

int l1(const Rgb& a, int r, int g, int b) {
  return std::abs(a[0] - r) + std::abs(a[1] - g) + std::abs(a[2] - b);
}

TEST(NeuQuant, IndexSearchFindsTheNearestPaletteColour) {
  auto px = image(300, 200, [](int x, int y) {
    return Rgb{uint8_t(x * 255 / 299), uint8_t(y * 255 / 199), uint8_t((x + y) % 256)};
  });
  NeuQuant quant(px.data(), 300 * 200, 4, 10);
  ASSERT_EQ(quant.palette().size(), 256u);
  std::mt19937 rng(3);
  for (int i = 0; i < 2000; ++i) {
    int r = int(rng() % 256), g = int(rng() % 256), b = int(rng() % 256);
    int best = 1 << 30;
    for (const Rgb& c : quant.palette()) best = std::min(best, l1(c, r, g, b));
    EXPECT_EQ(l1(quant.palette()[quant.index_of(r, g, b)], r, g, b), best)
        << r << " " << g << " " << b;
  }
}

TEST(NeuQuant, LearnsTheColoursOfTheImage) {
  // Many colours: every pixel maps to a colour close to its own.
  auto px = image(256, 256, [](int x, int y) {
    return Rgb{uint8_t(x), uint8_t(y), uint8_t(255 - x / 2)};
  });
  NeuQuant quant(px.data(), 256 * 256, 4, 10);
  double total = 0;
  int worst = 0;
  for (size_t i = 0; i < px.size(); i += 4) {
    const Rgb& c = quant.palette()[quant.index_of(px[i], px[i + 1], px[i + 2])];
    int d = l1(c, px[i], px[i + 1], px[i + 2]);
    total += d;
    worst = std::max(worst, d);
  }
  EXPECT_LT(total / (256 * 256), 16.0);  // 256 cells over a plane of colours: about 16 apart
  EXPECT_LT(worst, 48);

  // A few flat colours, far apart: each is learned to within rounding.
  const Rgb flat[] = {{255, 255, 255}, {31, 119, 180}, {255, 127, 14}, {0, 0, 0}};
  auto blocks = image(200, 100, [&](int x, int y) { return flat[(x / 100) * 2 + y / 50]; });
  NeuQuant few(blocks.data(), 200 * 100, 4, 10);
  for (const Rgb& c : flat) {
    EXPECT_LE(l1(few.palette()[few.index_of(c[0], c[1], c[2])], c[0], c[1], c[2]), 3);
  }
}

TEST(NeuQuant, TinyAndEmptyImagesStillGiveAPalette) {
  for (size_t n : {size_t(0), size_t(1), size_t(150), size_t(600)}) {
    std::vector<uint8_t> px(n * 4, 200);
    NeuQuant quant(px.data(), n, 4, 10);
    EXPECT_EQ(quant.palette().size(), 256u);
    if (n > 0) {
      EXPECT_LE(l1(quant.palette()[quant.index_of(200, 200, 200)], 200, 200, 200), 3);
    }
  }
}

TEST(GifFrame, KeepsExactColoursUpTo256) {
  struct Case {
    int colours;
    bool exact;
  };
  for (Case c : {Case{1, true}, Case{4, true}, Case{256, true}, Case{257, false}}) {
    SCOPED_TRACE(c.colours);
    // Each colour an 8 x 8 block, 20 blocks a row.
    const int w = 160, h = 8 * ((c.colours + 19) / 20);
    auto colour_of = [&](int x, int y) {
      int k = ((y / 8) * 20 + x / 8) % c.colours;
      return Rgb{uint8_t(k * 37 % 256), uint8_t(k), uint8_t(255 - k / 2)};
    };
    auto px = image(w, h, colour_of);
    GifFrame frame = build_gif_frame(px.data(), w, h, 10);
    ASSERT_EQ(frame.indices.size(), size_t(w * h));
    EXPECT_EQ(frame.palette.size(), c.exact ? size_t(c.colours) : 256u);
    std::set<Rgb> distinct(frame.palette.begin(), frame.palette.end());
    if (c.exact) {
      EXPECT_EQ(distinct.size(), frame.palette.size());
    }
    double error = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        Rgb want = colour_of(x, y);
        const Rgb& got = frame.palette.at(frame.indices[size_t(y * w + x)]);
        if (c.exact) {
          ASSERT_EQ(got, want) << x << ", " << y;
        }
        error += l1(got, want[0], want[1], want[2]);
      }
    }
    EXPECT_LT(error / (w * h), 16.0);  // a small frame gives the network few samples at factor 10
  }
}

TEST(GifFrame, ColoursCoveringFewPixelsSurviveQuantisation) {
  // A smooth field of thousands of colours with small saturated markers of 20 to 30 pixels, which
  // the network's sample of the frame all but misses.
  const Rgb markers[] = {{13, 8, 135}, {220, 20, 60}, {0, 200, 0}, {250, 250, 0}, {120, 0, 160}};
  const int w = 400, h = 300;
  auto colour_of = [&](int x, int y) {
    for (int m = 0; m < 5; ++m) {
      const int mx = 40 + 70 * m, my = 150, side = 4 + m % 2;  // 4 x 5 or 5 x 6 pixels
      if (x >= mx && x < mx + side && y >= my && y < my + side + 1) return markers[m];
    }
    return Rgb{uint8_t(60 + x / 4), uint8_t(120 + y / 3), uint8_t(200 - (x + y) / 8)};
  };
  auto px = image(w, h, colour_of);
  GifFrame frame = build_gif_frame(px.data(), w, h, 10);
  double error = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb want = colour_of(x, y);
      const Rgb& got = frame.palette.at(frame.indices[size_t(y * w + x)]);
      const int d = l1(got, want[0], want[1], want[2]);
      if (std::find(std::begin(markers), std::end(markers), want) != std::end(markers)) {
        ASSERT_LE(d, 4) << int(want[0]) << " " << int(want[1]) << " " << int(want[2]);
      }
      error += d;
    }
  }
  EXPECT_LT(error / (w * h), 8.0);  // the field itself stays close
}

}  // namespace
}  // namespace cv::codec
