/*
 * Checks how scale names are parsed, what the forward transforms return, and how ColorMapper turns
 * values into entries of a 1024-byte table of 256 four-byte colours. ScaleFn::parse picks a
 * variant from the name and reads an optional symlog threshold after a colon. ColorMapper combines
 * the table, a norm name and a vmin/vmax range. Its single-value map, entry_index and the batch
 * entry_indices must give the same index for every value.
 */
#include "core/scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/result.h"

namespace cv {
namespace {

TEST(ScaleParse, NamesAndSymlogThresholds) {
  struct Case {
    const char* name;
    size_t kind;  // variant index: linear, log, symlog, logit
    double linthresh;
  };
  // Names are case-sensitive, and anything unrecognised falls back to linear, including "log10",
  // "log:2" and "symlogx:3". A symlog threshold that is not a finite positive number falls back to
  // 1.0, while the subnormal 5e-324 is kept.
  const Case cases[] = {
      {"linear", 0, 0},
      {"", 0, 0},
      {"Log", 0, 0},
      {"LOG", 0, 0},
      {"log10", 0, 0},
      {"log:2", 0, 0},
      {"log", 1, 0},
      {"logit", 3, 0},
      {"symlog", 2, 1.0},
      {"symlog:0.5", 2, 0.5},
      {"symlog:-1", 2, 1.0},
      {"symlog:0", 2, 1.0},
      {"symlog:inf", 2, 1.0},
      {"symlog:abc", 2, 1.0},
      {"symlog:", 2, 1.0},
      {"symlog:2e-3", 2, 2e-3},
      {"symlog:5e-324", 2, 5e-324},
      {"symlog:nan", 2, 1.0},
      {"symlogx:3", 0, 0},
  };
  for (const Case& c : cases) {
    ScaleFn s = ScaleFn::parse(c.name);
    EXPECT_EQ(s.index(), c.kind) << c.name;
    if (c.kind == 2) {
      // The threshold is compared exactly, so parsing must keep the written value without rounding
      // it.
      EXPECT_EQ(std::get<SymLogScale>(s).linthresh, c.linthresh) << c.name;
    }
  }
}

TEST(ScaleForward, Transforms) {
  ScaleFn log = LogScale{}, logit = LogitScale{}, sym = SymLogScale{1.0};
  EXPECT_TRUE(std::isnan(log.forward(0)));
  EXPECT_TRUE(std::isnan(log.forward(-1)));
  // Log is base 10, so 1000 gives 3. Zero and negative inputs give NaN, and logit gives NaN at 0,
  // at 1 and outside that range.
  EXPECT_EQ(log.forward(1000), 3);
  EXPECT_TRUE(std::isnan(logit.forward(0)));
  EXPECT_TRUE(std::isnan(logit.forward(1)));
  EXPECT_TRUE(std::isnan(logit.forward(1.5)));
  EXPECT_EQ(logit.forward(0.5), 0);
  // With linthresh 1, symlog gives 1.111… at 1 and one more at 10. It is odd about zero and
  // straight inside the threshold, so 0.5 gives exactly half the value at 1.
  EXPECT_EQ(sym.forward(1), 1.1111111111111112);
  EXPECT_EQ(sym.forward(10), 2.111111111111111);
  EXPECT_EQ(sym.forward(-10), -2.111111111111111);
  EXPECT_EQ(sym.forward(0.5), 0.5 * 1.1111111111111112);
  EXPECT_TRUE(std::isnan(sym.forward(NAN)));
  EXPECT_EQ(ScaleFn(LinearScale{}).forward(-7.5), -7.5);
}

// Entry i has red byte i and all other bytes zero, so entry(i).r reads back the index.
SharedBytes ramp_lut() {
  Bytes lut(1024);
  for (int i = 0; i < 256; ++i) lut[4 * i] = uint8_t(i);
  return share_bytes(lut);
}

// -1 marks a value that map rejects.
int index_of(const ColorMapper& m, double v) {
  auto r = m.map(v);
  return r ? r->index : -1;
}

TEST(ColorMapper, RoundingClampingAndMissingValues) {
  // With vmin equal to vmax, the span is taken as 1 starting at vmin. So 2.5 sits halfway, 0.5 ×
  // 255 = 127.5 rounds to 128, and values past either end clamp to 0 or 255. NaN and infinity get
  // no entry.
  ColorMapper same(ramp_lut(), "linear", 2.0, 2.0);  // span 1
  EXPECT_EQ(index_of(same, 2.0), 0);
  EXPECT_EQ(index_of(same, 2.5), 128);  // 127.5 rounds up
  EXPECT_EQ(index_of(same, 3.0), 255);
  EXPECT_EQ(index_of(same, 1e9), 255);
  EXPECT_EQ(index_of(same, -1e9), 0);
  EXPECT_EQ(index_of(same, NAN), -1);
  EXPECT_EQ(index_of(same, INFINITY), -1);

  // log(0) makes the low end NaN, yet 5.0 still lands on entry 0. Values without a logarithm get
  // no entry.
  ColorMapper log_zero(ramp_lut(), "log", 0.0, 10.0);  // lo is NaN
  EXPECT_EQ(index_of(log_zero, 5.0), 0);
  EXPECT_EQ(index_of(log_zero, 0.0), -1);
  EXPECT_EQ(index_of(log_zero, -3.0), -1);

  // When lo is not below hi, the span is again 1 from lo, so 1.5 maps the same way 2.5 did above.
  ColorMapper reversed(ramp_lut(), "linear", 1.0, 0.0);  // lo >= hi: span 1 from lo = 1
  EXPECT_EQ(index_of(reversed, 1.5), 128);

  ColorMapper linear(ramp_lut(), "linear", 0.0, 255.0);
  for (int i : {0, 1, 100, 254, 255}) EXPECT_EQ(index_of(linear, i), i);
  EXPECT_EQ(linear.entry(200).r, 200);
}

// An 8-byte table holds two entries. Entry 1 reads as zero bytes, and entry 2 lies past the end
// and must throw InternalFailure.
TEST(ColorMapper, ShortTableIsInternalFailure) {
  ColorMapper m(share_bytes(Bytes(8)), "linear", 0, 1);
  EXPECT_EQ(m.entry(1).r, 0);
  EXPECT_THROW(m.entry(2), InternalFailure);
}

}  // namespace
}  // namespace cv

namespace cv {
namespace {

// The values cover NaN, both infinities, signed zero, a subnormal, huge magnitudes and the
// half-step boundaries where rounding changes. For each one the batch index must equal entry_index
// and map's index, with NO_COLOR wherever map rejects the value.
TEST(ColorMapper, BatchIndicesMatchOneByOne) {
  std::vector<double> values = {NAN,   INFINITY, -INFINITY,   -1.0,       0.0,       0.5,
                                1.0,   2.0,      127.5 / 255, 0.49 / 255, 0.5 / 255, 254.5 / 255,
                                1e300, -1e300,   5e-324,      -0.0};
  // 16 fixed values plus 997 generated ones in about ±1.3 make 1013 values, a length that is not a
  // multiple of any even block size.
  for (int i = 0; i < 997; ++i) values.push_back(std::sin(i * 12.9898) * 1.3);  // odd length tail
  // The table stays all zeros because only indices are compared, never colours.
  Bytes lut(1024);
  for (const char* norm : {"linear", "log", "symlog:0.5"}) {
    // For each norm, the ranges are a normal one, a degenerate one, one with a NaN vmin and one
    // that straddles zero.
    for (auto [vmin, vmax] : {std::pair{0.0, 1.0}, {1.0, 1.0}, {NAN, 1.0}, {-0.25, 0.75}}) {
      ColorMapper m(share_bytes(lut), norm, vmin, vmax);
      std::vector<uint16_t> batch(values.size());
      m.entry_indices(values.data(), values.size(), batch.data());
      for (size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(batch[i], m.entry_index(values[i])) << norm << " " << vmin << " " << values[i];
        auto mapped = m.map(values[i]);
        ASSERT_EQ(batch[i], mapped ? mapped->index : ColorMapper::NO_COLOR);
      }
    }
  }
}

}  // namespace
}  // namespace cv
