#include "codec/png_encode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>

#include "codec/png_test_util.h"

namespace cv::codec {
namespace {

using test::be32;
using test::chunk_types;
using test::read_chunks;

Bytes zlib_stream_of(const Bytes& png) {
  for (const test::Chunk& c : read_chunks(png)) {
    if (c.type == "IDAT") return c.data;
  }
  return {};
}

TEST(PngLayout, OneWhitePixel) {
  Bytes white = {255, 255, 255, 255};
  Result<Bytes> png = encode_png(white, 1, 1, 72.0);
  ASSERT_TRUE(png.ok());
  auto chunks = read_chunks(*png);
  ASSERT_EQ(chunk_types(chunks), (std::vector<std::string>{"IHDR", "pHYs", "IDAT", "IEND"}));
  for (const auto& c : chunks) EXPECT_TRUE(c.crc_ok) << c.type;
  EXPECT_EQ(chunks[0].data, (Bytes{0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}));
  EXPECT_EQ(chunks[1].data, (Bytes{0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}));  // 2835 per metre
  EXPECT_TRUE(chunks[3].data.empty());

  const Bytes& stream = chunks[2].data;
  ASSERT_GE(stream.size(), 6u);
  EXPECT_EQ(stream[0], 0x78);
  EXPECT_EQ(stream[1], 0x9C);
  Bytes filtered = {0, 255, 255, 255, 255};  // every filter costs 4: None wins the tie
  EXPECT_EQ(be32(&stream[stream.size() - 4]), uint32_t(adler32(1, filtered.data(), 5)));
  Bytes inflated;
  ASSERT_TRUE(test::inflate_zlib(stream, inflated, 5));
  EXPECT_EQ(inflated, filtered);
}

TEST(PngLayout, PixelsPerMetre) {
  struct Case {
    double dpi;
    uint32_t ppm;
  };
  for (Case c : {Case{72, 2835}, Case{200, 7874}, Case{300, 11811}, Case{0, 0}, Case{-5, 0},
                 Case{std::nan(""), 0}, Case{1e12, 4294967295u}, Case{0.0127, 1}}) {
    EXPECT_EQ(pixels_per_metre(c.dpi), c.ppm) << c.dpi;
    Bytes png = encode_png(Bytes(4, 0), 1, 1, c.dpi).value();
    const Bytes phys = read_chunks(png).at(1).data;
    EXPECT_EQ(be32(&phys[0]), c.ppm);
    EXPECT_EQ(be32(&phys[4]), c.ppm);
    EXPECT_EQ(phys[8], 1);
  }
}

TEST(PngLayout, BufferLengthMismatchNamesBothSizes) {
  Result<Bytes> png = encode_png(Bytes(39), 2, 5, 72);
  ASSERT_FALSE(png.ok());
  EXPECT_EQ(png.failure().kind, FailureKind::Value);
  EXPECT_EQ(png.failure().message, "pixel buffer is 39 bytes, expected 40 for 2 x 5");
  Result<Bytes> apng = encode_apng({Bytes(40), Bytes(40), Bytes(41)}, 2, 5, 72, 1, 10, true);
  ASSERT_FALSE(apng.ok());
  EXPECT_EQ(apng.failure().message, "frame 2 is 41 bytes, expected 40 for 2 x 5");
}

// Two rows of pixels, the second filtered against the first.
struct FilterCase {
  const char* name;
  Bytes row0, row1;
  uint8_t type0, type1;
};

TEST(PngFilter, CheapestRowFilterWithTiesToTheLowerType) {
  const std::vector<FilterCase> cases = {
      // All zero: every filter costs 0, None wins.
      {"zeros", Bytes(8, 0), Bytes(8, 0), 0, 0},
      // Constant 1 on the first row: Sub and Paeth both cost 4, Sub is lower. Repeated row: Up
      // and Paeth both cost 0, Up is lower.
      {"sub-paeth, up-paeth", Bytes(8, 1), Bytes(8, 1), 1, 2},
      // One-pixel rows 100 then 50: only Average predicts (0 + 100) / 2 = 50 exactly.
      {"average", Bytes(4, 100), Bytes(4, 50), 0, 3},
      // Bytes of 128 cost 128 as None; Up against them costs 0 on the repeat.
      {"signed cost", Bytes(4, 128), Bytes(4, 128), 0, 2},
  };
  for (const FilterCase& c : cases) {
    Bytes pixels = c.row0;
    pixels.insert(pixels.end(), c.row1.begin(), c.row1.end());
    size_t row_bytes = c.row0.size();
    Bytes filtered = filter_scanlines(pixels.data(), row_bytes, 2);
    ASSERT_EQ(filtered.size(), 2 * (row_bytes + 1)) << c.name;
    EXPECT_EQ(filtered[0], c.type0) << c.name;
    EXPECT_EQ(filtered[row_bytes + 1], c.type1) << c.name;
  }
}

TEST(PngFilter, CostReadsBytesAsSigned) {
  Bytes bytes = {0, 1, 127, 128, 129, 255};
  EXPECT_EQ(filter_cost(bytes.data(), bytes.size()), 0u + 1 + 127 + 128 + 127 + 1);
}

// Undoes one filtered row as a decoder does; checks every filter reverses exactly.
void unfilter(uint8_t type, uint8_t* row, const uint8_t* prior, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int left = i >= 4 ? row[i - 4] : 0, up = prior[i], ul = i >= 4 ? prior[i - 4] : 0;
    int pred = 0;
    switch (type) {
      case 1:
        pred = left;
        break;
      case 2:
        pred = up;
        break;
      case 3:
        pred = (left + up) / 2;
        break;
      case 4: {
        int p = left + up - ul, pa = std::abs(p - left), pb = std::abs(p - up),
            pc = std::abs(p - ul);
        pred = pa <= pb && pa <= pc ? left : (pb <= pc ? up : ul);
        break;
      }
    }
    row[i] = uint8_t(row[i] + pred);
  }
}

TEST(PngFilter, EveryFilterReversesOnAMixedImage) {
  const size_t w = 37, h = 64, row_bytes = w * 4;
  Bytes pixels(row_bytes * h);
  uint32_t seed = 12345;
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < row_bytes; ++x) {
      seed = seed * 1103515245u + 12345u;
      // Bands of smooth gradients, flat areas and noise so that every filter gets chosen.
      size_t band = (y / 8) % 4;
      uint8_t v = band == 0   ? uint8_t(x * 3 + y)
                  : band == 1 ? uint8_t(y * 7)
                  : band == 2 ? uint8_t(seed >> 24)
                              : uint8_t((x / 4) * (y % 8) + (seed >> 30));
      pixels[y * row_bytes + x] = v;
    }
  }
  Bytes filtered = filter_scanlines(pixels.data(), row_bytes, h);
  Bytes prior(row_bytes, 0);
  std::vector<int> used(5, 0);
  for (size_t y = 0; y < h; ++y) {
    uint8_t* row = &filtered[y * (row_bytes + 1)];
    ASSERT_LE(row[0], 4);
    ++used[row[0]];
    // The vectorised choice agrees with the one-filter-at-a-time reference.
    Bytes candidate(row_bytes);
    uint64_t best_cost = UINT64_MAX;
    int best = -1;
    for (int t = 0; t < 5; ++t) {
      apply_filter(PngFilter(t), &pixels[y * row_bytes], prior.data(), candidate.data(), row_bytes);
      uint64_t cost = filter_cost(candidate.data(), row_bytes);
      if (cost < best_cost) best_cost = cost, best = t;
      if (t == row[0]) {
        EXPECT_TRUE(std::equal(candidate.begin(), candidate.end(), row + 1)) << "row " << y;
      }
    }
    EXPECT_EQ(row[0], best) << "row " << y;
    unfilter(row[0], row + 1, prior.data(), row_bytes);
    ASSERT_TRUE(std::equal(row + 1, row + 1 + row_bytes, &pixels[y * row_bytes])) << "row " << y;
    prior.assign(row + 1, row + 1 + row_bytes);
  }
  for (int t = 1; t < 5; ++t) EXPECT_GT(used[t], 0) << "filter " << t << " never chosen";
}

// A 1-pixel-wide image of `rows` rows filters to 5 bytes per row.
Bytes tall_stream(size_t rows) {
  Bytes pixels(rows * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i / 4) % 251);
  return zlib_stream_of(encode_png(pixels, 1, uint32_t(rows), 72).value());
}

TEST(PngDeflate, PieceSplitAtTheSizeLimit) {
  // 52,428 rows = 262,140 filtered bytes: one piece, no sync flush anywhere.
  Bytes one = tall_stream(52428);
  Bytes inflated;
  ASSERT_TRUE(test::inflate_zlib(one, inflated, 262140));
  EXPECT_EQ(inflated.size(), 262140u);
  for (const auto& b : test::block_starts(one, 262140)) {
    EXPECT_FALSE(test::sync_marker_before(one, b.in)) << "sync flush at " << b.out;
  }

  // 52,429 rows = 262,145 bytes: a first piece of 262,144 bytes ending in a sync flush, then a
  // piece of 1 byte; only the last block is final (the inflater would stop early otherwise).
  Bytes two = tall_stream(52429);
  ASSERT_TRUE(test::inflate_zlib(two, inflated, 262145));
  EXPECT_EQ(inflated.size(), 262145u);
  int syncs = 0;
  for (const auto& b : test::block_starts(two, 262145)) {
    if (test::sync_marker_before(two, b.in)) {
      ++syncs;
      EXPECT_EQ(b.out, kDeflatePiece);
    }
  }
  EXPECT_EQ(syncs, 1);
}

TEST(PngDeflate, CombinedChecksumOfManyPieces) {
  // Incompressible-looking data over 5 pieces, the last one short.
  Bytes data(4 * kDeflatePiece + 1000);
  uint32_t seed = 7;
  for (uint8_t& b : data) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  Bytes stream = deflate_parallel(data);
  EXPECT_EQ(be32(&stream[stream.size() - 4]), uint32_t(adler32_z(1, data.data(), data.size())));
  Bytes inflated;
  ASSERT_TRUE(test::inflate_zlib(stream, inflated, data.size()));
  EXPECT_EQ(inflated, data);

  // An empty input still makes a valid stream.
  Bytes empty_stream = deflate_parallel({});
  ASSERT_TRUE(test::inflate_zlib(empty_stream, inflated, 0));
  EXPECT_TRUE(inflated.empty());
}

TEST(PngDeflate, PiecesReachBackIntoThePreviousPiece) {
  // Two pieces of the same 16 KiB of noise repeated: the second piece only repeats what the
  // decoder has just seen, so primed with the window before it, it shrinks to matches (unprimed,
  // it would store its first 16 KiB again).
  Bytes block(16384);
  uint32_t seed = 11;
  for (uint8_t& b : block) {
    seed = seed * 1664525u + 1013904223u;
    b = uint8_t(seed >> 24);
  }
  Bytes data;
  for (int k = 0; k < 32; ++k) data.insert(data.end(), block.begin(), block.end());
  ASSERT_EQ(data.size(), 2 * kDeflatePiece);
  Bytes stream = deflate_parallel(data);
  EXPECT_LT(stream.size(), block.size() + 8192);  // the first 16 KiB are coded almost as is
  Bytes inflated;
  ASSERT_TRUE(test::inflate_zlib(stream, inflated, data.size()));
  EXPECT_EQ(inflated, data);
}

TEST(Apng, ChunkLayoutAndSequenceNumbers) {
  const uint32_t w = 3, h = 2;
  std::vector<Bytes> frames;
  for (int k = 0; k < 3; ++k) frames.push_back(Bytes(w * h * 4, uint8_t(40 * k + 1)));

  for (bool infinite : {false, true}) {
    Result<Bytes> one = encode_apng({frames[0]}, w, h, 200, 1, 10, infinite);
    ASSERT_TRUE(one.ok());
    auto chunks = read_chunks(*one);
    EXPECT_EQ(chunk_types(chunks),
              (std::vector<std::string>{"IHDR", "pHYs", "acTL", "fcTL", "IDAT", "IEND"}));
    EXPECT_EQ(be32(&chunks[2].data[0]), 1u);
    EXPECT_EQ(be32(&chunks[2].data[4]), infinite ? 0u : 1u);
  }

  Result<Bytes> three = encode_apng(frames, w, h, 200, 3, 100, true);
  ASSERT_TRUE(three.ok());
  auto chunks = read_chunks(*three);
  ASSERT_EQ(chunk_types(chunks),
            (std::vector<std::string>{"IHDR", "pHYs", "acTL", "fcTL", "IDAT", "fcTL", "fdAT",
                                      "fcTL", "fdAT", "IEND"}));
  for (const auto& c : chunks) EXPECT_TRUE(c.crc_ok) << c.type;
  EXPECT_EQ(be32(&chunks[1].data[0]), 7874u);
  EXPECT_EQ(be32(&chunks[2].data[0]), 3u);
  const std::vector<std::pair<size_t, uint32_t>> sequence = {
      {3, 0}, {5, 1}, {6, 2}, {7, 3}, {8, 4}};
  for (auto [index, seq] : sequence) EXPECT_EQ(be32(&chunks[index].data[0]), seq) << index;

  const Bytes& fctl = chunks[5].data;
  ASSERT_EQ(fctl.size(), 26u);
  EXPECT_EQ(be32(&fctl[4]), w);
  EXPECT_EQ(be32(&fctl[8]), h);
  EXPECT_EQ(be32(&fctl[12]), 0u);
  EXPECT_EQ(be32(&fctl[16]), 0u);
  EXPECT_EQ(fctl[20] << 8 | fctl[21], 3);
  EXPECT_EQ(fctl[22] << 8 | fctl[23], 100);
  EXPECT_EQ(fctl[24], 0);
  EXPECT_EQ(fctl[25], 0);

  // Each frame's data decodes to its own pixels: IDAT for frame 0, fdAT after its number.
  const std::vector<std::pair<size_t, int>> frame_chunks = {{4, 0}, {6, 1}, {8, 2}};
  for (auto [index, k] : frame_chunks) {
    Bytes stream = chunks[index].data;
    if (chunks[index].type == "fdAT") stream.erase(stream.begin(), stream.begin() + 4);
    Bytes inflated;
    ASSERT_TRUE(test::inflate_zlib(stream, inflated, h * (w * 4 + 1)));
    EXPECT_EQ(inflated[1], uint8_t(40 * k + 1));  // row 0 of a flat frame is stored as is
  }
}

}  // namespace
}  // namespace cv::codec
