/*
 * Checks contour extraction. march_level turns a grid and a level into iso segments, and stitch
 * joins those segments into polylines tagged with a level number. check_grid and the allocation
 * helpers reject sizes that cannot work. The stitching test counts each unordered segment and
 * takes one away per polyline step, so every count must end at zero.
 */
#include "data/contour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <utility>

#include "data/alloc.h"

namespace cv::data {
namespace {

using Key = std::pair<std::pair<double, double>, std::pair<double, double>>;

// The endpoints are sorted, so a segment matches whichever direction a polyline walks it.
Key unordered(Point a, Point b) {
  std::pair<double, double> p{a.x, a.y}, q{b.x, b.y};
  return p < q ? Key{p, q} : Key{q, p};
}

// Stitching must use every segment exactly once, each as one step between consecutive points
// of one polyline (a loop's last point joins its first).
TEST(Stitch, UsesEverySegmentOnceOnRandomGridsWithHoles) {
  // The fixed seed makes the same grids on every run.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> value(0.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    const size_t w = 3 + trial % 7, h = 2 + trial % 5;
    std::vector<double> grid(w * h);
    // About 5% of the cells become NaN holes. The other values are rounded to quarters, so levels
    // 0.25 and 0.5 hit grid values exactly and 0.4 never does.
    for (double& v : grid) v = value(rng) < 0.05 ? NAN : std::round(value(rng) * 4) / 4;
    for (double level : {0.25, 0.4, 0.5}) {
      const auto segments = march_level(grid.data(), w, h, level);
      std::map<Key, int> unused;
      for (const IsoSeg& s : segments) ++unused[unordered(s.a, s.b)];
      // 7 is a tag that every returned line must carry.
      const auto lines = stitch(segments, 7);
      size_t steps = 0;
      for (const Polyline& line : lines) {
        EXPECT_EQ(line.level, 7u);
        const size_t n = line.points.size();
        ASSERT_GE(n, line.closed ? 3u : 2u);
        // A closed line of n points has n steps, including the step back to its first point. An
        // open line has n − 1.
        for (size_t i = 0; i + 1 < n + (line.closed ? 1 : 0); ++i) {
          --unused[unordered(line.points[i], line.points[(i + 1) % n])];
          ++steps;
        }
      }
      EXPECT_EQ(steps, segments.size());
      for (const auto& [segment, count] : unused) EXPECT_EQ(count, 0);
      // Open lines come first.
      EXPECT_TRUE(std::is_partitioned(lines.begin(), lines.end(),
                                      [](const Polyline& l) { return !l.closed; }));
    }
  }
}

TEST(CheckGrid, AcceptsEmptyAndExtraValues) {
  // The first argument is compared with the product of the next two: seven values for 2 × 3 pass,
  // while five fail as a Value error.
  EXPECT_TRUE(check_grid(0, 0, 9, "f").ok());
  EXPECT_TRUE(check_grid(7, 2, 3, "f").ok());
  EXPECT_EQ(check_grid(5, 2, 3, "f").failure().kind, FailureKind::Value);
}

TEST(Alloc, ImpossibleCountsAreMemoryFailures) {
  // A missing count fails, with a message built from the name.
  EXPECT_EQ(filled<double>(std::nullopt, 0.0, "x").failure().message, "x cannot be allocated");
  // 2^62 doubles cannot be allocated and fail as a Memory error.
  EXPECT_EQ(filled<double>(uint64_t(1) << 62, 0.0, "y").failure().kind, FailureKind::Memory);
  // 2^32 × 2^32 = 2^64 does not fit in 64 bits, so the product is nullopt.
  EXPECT_EQ(checked_mul(uint64_t(1) << 32, uint64_t(1) << 32), std::nullopt);
  EXPECT_EQ(checked_add(UINT64_MAX, 1), std::nullopt);
  EXPECT_EQ(checked_add(*checked_mul(3, 4), 5), 17u);
}

}  // namespace
}  // namespace cv::data
