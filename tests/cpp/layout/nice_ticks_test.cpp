/*
 * Checks the tick generator against a table of ranges, comparing each result by tick values and by
 * labels. It then checks edge behaviour: the zero tick is a positive zero, a span of a few ulps
 * near 1e19 still ends, subnormal spans work, and an overflowing span must throw InternalFailure
 * with the message "capacity overflow". The helpers are tested on their own: pow10_int for exact
 * and saturating powers of ten, label_decimals for the decimals a step needs, and
 * format_tick_label for rounded fixed-point text.
 */
#include "layout/nice_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/result.h"

namespace cv::layout {
namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// Flattens ticks into plain vectors so a whole sequence compares with one EXPECT_EQ and a failure
// prints both lists.
std::vector<double> values_of(const std::vector<Tick>& ticks) {
  std::vector<double> v;
  for (const Tick& t : ticks) v.push_back(t.value);
  return v;
}

std::vector<std::string> labels_of(const std::vector<Tick>& ticks) {
  std::vector<std::string> v;
  for (const Tick& t : ticks) v.push_back(t.label);
  return v;
}

TEST(NiceTicks, KnownIntervals) {
  struct Case {
    double vmin, vmax;
    uint64_t max_ticks;
    std::vector<double> values;
    std::vector<std::string> labels;
  };
  // Values are compared with exact double equality. Reversed bounds (1, 0) must give the same list
  // as (0, 1), and a NaN or infinite end leaves a single tick.
  const Case cases[] = {
      // Snapping makes 3 * 0.2 exactly 0.6.
      {0, 1, 7, {0, 0.2, 0.4, 0.6, 0.8, 1}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {1, 0, 7, {0, 0.2, 0.4, 0.6, 0.8, 1}, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {0, 100, 7, {0, 20, 40, 60, 80, 100}, {"0", "20", "40", "60", "80", "100"}},
      {-1, 1, 7, {-1, -0.5, 0, 0.5, 1}, {"-1.0", "-0.5", "0.0", "0.5", "1.0"}},
      {0,
       1.5,
       7,
       {0, 0.25, 0.5, 0.75, 1, 1.25, 1.5},
       {"0.00", "0.25", "0.50", "0.75", "1.00", "1.25", "1.50"}},
      {0,
       15,
       7,
       {0, 2.5, 5, 7.5, 10, 12.5, 15},
       {"0.0", "2.5", "5.0", "7.5", "10.0", "12.5", "15.0"}},
      {0,
       6000,
       7,
       {0, 1000, 2000, 3000, 4000, 5000, 6000},
       {"0", "1000", "2000", "3000", "4000", "5000", "6000"}},
      // Fewer than two intervals are never asked for.
      {0, 1, 0, {0, 1}, {"0", "1"}},
      {0, 1, 1, {0, 1}, {"0", "1"}},
      {0, 1, 2, {0, 1}, {"0", "1"}},
      // Single ticks are labelled for a step of 1.
      {5, 5, 7, {5}, {"5"}},
      {-Inf, 0, 7, {-Inf}, {"-inf"}},
      {0, Inf, 7, {0}, {"0"}},
      {NaN, 1, 7, {1}, {"1"}},
      {-1e-17, -1e-17, 7, {-1e-17}, {"0"}},
      // No multiple of the step 0.1 inside: the two ends, labelled for that step.
      {0.11, 0.19, 2, {0.11, 0.19}, {"0.1", "0.2"}},
  };
  for (const Case& c : cases) {
    // The case table has no names, so the trace tags every failure in the loop with its interval
    // and budget.
    SCOPED_TRACE(testing::Message() << c.vmin << " .. " << c.vmax << " / " << c.max_ticks);
    std::vector<Tick> ticks = nice_ticks(c.vmin, c.vmax, c.max_ticks);
    EXPECT_EQ(values_of(ticks), c.values);
    EXPECT_EQ(labels_of(ticks), c.labels);
  }
}

TEST(NiceTicks, ZeroTickIsPositiveZero) {
  // The range -1..1 gives -1, -0.5, 0, 0.5, 1, so index 2 is the zero. A -0.0 compares equal to 0
  // and would pass KnownIntervals, which is why signbit is checked.
  std::vector<Tick> ticks = nice_ticks(-1, 1, 7);
  ASSERT_EQ(ticks.size(), 5u);
  EXPECT_FALSE(std::signbit(ticks[2].value));
}

TEST(NiceTicks, IntervalOfAFewUlpsAtALargeValueEnds) {
  double lo = 1e19;
  // The ulp at 1e19 is 2048, so hi is 4096 above lo, far below any step a label there can show.
  // Only a non-empty, non-decreasing list of at most max_ticks + 1 ticks is required.
  double hi = std::nextafter(std::nextafter(lo, Inf), Inf);
  std::vector<Tick> ticks = nice_ticks(lo, hi, 7);
  ASSERT_FALSE(ticks.empty());
  EXPECT_LE(ticks.size(), 8u);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_LE(ticks[i - 1].value, ticks[i].value);
}

TEST(NiceTicks, SubnormalSpansStepBySubnormalUnits) {
  // The label of -unit has 17 decimals, the same cap label_decimals gives for 1e-20, and no minus
  // sign because it rounds to zero.
  const double unit = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(values_of(nice_ticks(0, unit, 7)), (std::vector<double>{0, unit}));
  std::vector<Tick> ticks = nice_ticks(-unit, unit, 7);
  EXPECT_EQ(values_of(ticks), (std::vector<double>{-unit, 0, unit}));
  EXPECT_EQ(ticks[0].label, "0.00000000000000000");
}

TEST(NiceTicks, OverflowingSpanIsACapacityFailure) {
  // Both spans exceed the largest double, which is about 1.797e308, so the difference overflows to
  // infinity. The second pair also checks reversed order.
  for (auto [lo, hi] : {std::pair{-1e308, 1e308}, std::pair{1.7e308, -1.7e308}}) {
    try {
      nice_ticks(lo, hi, 7);
      // Reached only if nothing is thrown. Another exception type escapes the try and fails the
      // test anyway.
      ADD_FAILURE() << "no failure for " << lo << " .. " << hi;
    } catch (const InternalFailure& f) {
      EXPECT_STREQ(f.what(), "capacity overflow");
    }
  }
}

TEST(NiceTicks, PowersOfTenBySquaring) {
  EXPECT_EQ(pow10_int(0), 1.0);
  EXPECT_EQ(pow10_int(3), 1000.0);
  EXPECT_EQ(pow10_int(22), 1e22);
  EXPECT_EQ(pow10_int(-2), 1.0 / 100.0);
  // 1e400 overflows to infinity and 1e-400 underflows to 0. The int64 minimum cannot be negated
  // without overflow and must still give 0.
  EXPECT_EQ(pow10_int(400), Inf);
  EXPECT_EQ(pow10_int(-400), 0.0);
  EXPECT_EQ(pow10_int(std::numeric_limits<int64_t>::min()), 0.0);
}

TEST(NiceTicks, DecimalsFollowTheStep) {
  const std::pair<double, int> cases[] = {
      {1, 0},    {1000, 0},   {0.2, 1}, {2.5, 1}, {0.25, 2}, {0.05, 2},
      {1e-5, 5}, {1e-20, 17}, {0.0, 0}, {Inf, 0}, {NaN, 0},  {-0.5, 1},
  };
  // The count is the digits after the point in the step, with 17 as the most (1e-20 gives 17).
  // Zero, infinity and NaN give 0, and the sign does not matter.
  for (auto [step, decimals] : cases) EXPECT_EQ(label_decimals(step), decimals) << step;
}

TEST(NiceTicks, LabelsAreCorrectlyRoundedFixedPoint) {
  struct Case {
    double value;
    int decimals;
    const char* label;
  };
  const Case cases[] = {
      {0.125, 2, "0.12"},  // exact ties go to even
      {0.375, 2, "0.38"},
      {2.5, 0, "2"},
      {-12.5, 0, "-12"},
      {0.1, 17, "0.10000000000000001"},  // the binary value's digits, not the decimal literal's
      {-0.005, 2, "-0.01"},              // just below -0.005 in binary
      {1e22, 0, "10000000000000000000000"},
      {1234567.891, 2, "1234567.89"},
      {-0.0, 1, "0.0"},
      {-0.001, 2, "0.00"},  // rounds to zero: no minus sign
      {-1e-17, 0, "0"},
      {NaN, 3, "NaN"},
      {Inf, 0, "inf"},
      {-Inf, 2, "-inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_tick_label(c.value, c.decimals), c.label) << c.value;
  // This is the full expansion of DBL_MAX: 309 integer digits, the point and 17 decimals, 327
  // characters.
  EXPECT_EQ(format_tick_label(std::numeric_limits<double>::max(), 17).size(), 309u + 1 + 17);
}

}  // namespace
}  // namespace cv::layout
