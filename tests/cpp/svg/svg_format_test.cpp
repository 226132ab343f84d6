/*
 * Tests the text building blocks of SVG output. Numbers are written with exactly three decimals or
 * in their shortest round-trip form, with no exponent, and NaN and infinities are spelled out.
 * Colours become #rrggbb, and opacity attributes are written from a byte alpha. Text is escaped
 * for markup and forbidden characters are replaced. Base64 uses the standard alphabet with padding
 * and appends to existing output.
 */
#include "svg/svg_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "codec/base64.h"

namespace cv::svg {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Every value, however large or small, is written in positional form with three decimals. NaN and
// the infinities become NaN, inf and -inf.
TEST(SvgNumbers, FixedThreeDecimals) {
  const std::pair<double, const char*> cases[] = {
      {12, "12.000"},    {-0.5, "-0.500"},
      {0.0005, "0.001"}, {2.0004, "2.000"},
      {kNaN, "NaN"},     {kInf, "inf"},
      {-kInf, "-inf"},   {1e20, "100000000000000000000.000"},
      {1e-9, "0.000"},   {123456.789, "123456.789"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(fixed3(value), text) << value;
  std::string huge;
  append_fixed3(huge, std::numeric_limits<double>::max());
  // The largest double has 309 integer digits; the decimal point and three decimals add 4.
  EXPECT_EQ(huge.size(), 309u + 4u);  // every digit, never an exponent
}

// Whole numbers are written without a decimal point, and 1e-7 and 1e21 are written in full rather
// than with an exponent.
TEST(SvgNumbers, ShortestRoundTrip) {
  const std::pair<double, const char*> doubles[] = {
      {640.0, "640"},      {432.5, "432.5"}, {0.0, "0"},
      {1e-7, "0.0000001"}, {0.1, "0.1"},     {1e21, "1000000000000000000000"},
      {kNaN, "NaN"},       {-kInf, "-inf"},
  };
  for (const auto& [value, text] : doubles) {
    std::string out;
    append_shortest(out, value);
    EXPECT_EQ(out, text) << value;
  }
  // Font sizes are f32: their own shortest form, not that of the widened double.
  const std::pair<float, const char*> floats[] = {
      {10.0f, "10"}, {0.1f, "0.1"}, {12.345f, "12.345"}};
  // The float overload is checked separately so that, for example, 0.1f gives "0.1" and not the
  // digits of its widened double.
  for (const auto& [value, text] : floats) {
    std::string out;
    append_shortest(out, value);
    EXPECT_EQ(out, text) << value;
  }
}

TEST(SvgNumbers, ColourAndOpacity) {
  std::string out;
  // The alpha byte (10) has no effect on the colour text.
  append_color(out, {0x1f, 0x77, 0xb4, 10});
  EXPECT_EQ(out, "#1f77b4");
  out.clear();
  // The attribute text carries its own leading space. 128/255 = 0.50196 is written as 0.502.
  append_alpha_attr(out, "fill-opacity", 128);
  EXPECT_EQ(out, " fill-opacity=\"0.502\"");
  out.clear();
  // Full alpha writes nothing, while zero alpha still writes 0.000.
  append_alpha_attr(out, "opacity", 255);
  EXPECT_EQ(out, "");
  append_alpha_attr(out, "opacity", 0);
  EXPECT_EQ(out, " opacity=\"0.000\"");
}

// The UTF-8 bytes of the replacement character U+FFFD.
#define FFFD_UTF8 "\xEF\xBF\xBD"

// The cases show that &, <, > and " are escaped and the apostrophe is kept. NUL and control
// characters other than tab, newline and carriage return become U+FFFD. The three-byte sequences
// in the sixth case are replaced, while those in the seventh pass unchanged.
TEST(SvgText, EscapesMarkupAndReplacesForbiddenCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;"},
      {"it's > 1", "it's &gt; 1"},
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
      {"\x01\x08\x0B\x0C\x1F", FFFD_UTF8 FFFD_UTF8 FFFD_UTF8 FFFD_UTF8 FFFD_UTF8},
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBD|\xEF\xBF\xBD"},
      {"\xEF\xBF\xBD \xE2\x82\xAC \xF0\x9D\x9B\xBC", "\xEF\xBF\xBD \xE2\x82\xAC \xF0\x9D\x9B\xBC"},
      {"", ""},
  };
  for (const auto& [input, expected] : cases) {
    std::string out;
    append_escaped_text(out, input);
    EXPECT_EQ(out, expected) << input;
  }
}

TEST(SvgBase64, StandardAlphabetWithPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\xfd\x00", 4), "//79AA=="},
  };
  for (const auto& [input, expected] : cases) {
    // The output starts as "x" to check that the encoder appends rather than overwrites.
    std::string out = "x";
    codec::append_base64(out, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    EXPECT_EQ(out, "x" + expected);
  }
}

}  // namespace
}  // namespace cv::svg
