#include <gtest/gtest.h>

#include <cmath>

#include "math/engine.h"
#include "math/segments.h"
#include "math/tables.h"
#include "math_fixture.h"

namespace cv::math {
namespace {

using testing::Flat;
using testing::runs_of;
using testing::test_fonts;
using testing::typeset;
using Segments = std::vector<std::pair<bool, std::string>>;

TEST(SplitSegments, DollarsToggleAndEscapesStayLiteral) {
  struct Case {
    std::string text;
    Segments expected;
  };
  const Case cases[] = {
      {"a$b$c", {{false, "a"}, {true, "b"}, {false, "c"}}},
      {"$x$", {{false, ""}, {true, "x"}, {false, ""}}},
      {"a$b c", {{false, "a"}, {true, "b c"}}},  // unmatched: the rest is math
      {"$$x$$", {{false, ""}, {true, ""}, {false, "x"}, {true, ""}, {false, ""}}},
      {"\\$5 and \\x", {{false, "$5 and \\x"}}},
      // The second backslash escapes the dollar: the first one only precedes it.
      {"\\\\$a$", {{false, "\\$a"}, {true, ""}}},
      {"\\\\\\$", {{false, "\\\\$"}}},
      {"end\\", {{false, "end\\"}}},
      {"", {{false, ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_segments(c.text), c.expected) << c.text;
}

TEST(StyledChar, AlphabetsAndTheirHoles) {
  struct Case {
    char32_t c;
    int style;
    char32_t expected;
  };
  const Case cases[] = {
      {'R', STYLE_BB, 0x211D},        {'A', STYLE_BB, 0x1D538},   {'1', STYLE_BF, 0x1D7CF},
      {'x', STYLE_NORMAL, 0x1D465},   {'h', STYLE_IT, 0x210E},    {0x03B1, STYLE_NORMAL, 0x1D6FC},
      {'5', STYLE_NORMAL, '5'},       {'x', STYLE_RM, 'x'},       {'e', STYLE_CAL, 0x212F},
      {'A', STYLE_CAL, 0x1D49C},      {'C', STYLE_FRAK, 0x212D},  {'z', STYLE_TT, 0x1D6A3},
      {'9', STYLE_SFBF, 0x1D7F5},     {'Z', STYLE_BFIT, 0x1D481}, {'+', STYLE_BB, '+'},
      {0x0393, STYLE_NORMAL, 0x0393},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(styled_char(c.c, c.style), c.expected) << uint32_t(c.c) << " style " << c.style;
  }
}

TEST(UnknownCommands, ReportedInOrderAndDrawnAsLetters) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"$\\sfrac{1}{2}$", {"sfrac"}},
      {"$\\foo x \\foo$ and $\\bar{x}\\color{red}$", {"foo", "foo", "color"}},
      {"$\\{ \\} \\| \\% \\& \\_ \\# \\\\ \\vert \\lbrace \\end{x}$",
       {"{", "}", "|", "%", "&", "_", "#", "\\", "vert", "lbrace", "end"}},
      {"$x\\", {""}},  // a backslash at the very end: an empty name
      // Every construct with several arguments reads them in the order they are written.
      {"$\\frac{\\a}{\\b}\\binom{\\c}{\\d}\\sqrt[\\e]{\\f}\\colorbox{0f0}{\\g}x_{\\h}^{\\i}"
       "\\begin{matrix}\\j & \\k \\\\ \\l\\end{matrix}$",
       {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}},
      {"\\foo \\bar no math", {}},
      {"$\\alpha \\sum \\sin \\operatorname{tr} \\, \\mathbb{R} \\text{a} \\sqrt[3]{x}$", {}},
      {"$\\left( x \\right] \\right) \\begin{foo} a & b \\\\ c \\end{bar} \\displaystyle$", {}},
      {"$\\textcolor{red}{x}\\colorbox{0f0}{y}\\binom{n}{k}\\hat{x}\\limits\\nolimits$", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unknown_commands(test_fonts(false), c.text, 10), c.expected) << c.text;
  }
}

TEST(Parser, UnknownCommandLeavesItsArgumentsToTheList) {
  // "\sfrac{1}{2}" draws the letters of its name and then the two groups: "sfrac12".
  Flat box = typeset("\\sfrac{1}{2}");
  std::string drawn;
  for (const Draw& d : box.draws) drawn += d.run.text;
  EXPECT_EQ(drawn, "sfrac12");
  EXPECT_EQ(runs_of(typeset("\\{"), "{").size(), 1u);
}

TEST(Parser, MinusAndAsteriskBecomeMathSigns) {
  for (const char* text : {"a-b", "(-b", "-b", "a*b"}) {
    Flat box = typeset(text);
    bool minus = text[1] == '-' || text[0] == '-';
    EXPECT_EQ(runs_of(box, minus ? "\u2212" : "\u2217").size(), 1u) << text;
    EXPECT_TRUE(runs_of(box, "-").empty() && runs_of(box, "*").empty()) << text;
  }
}

TEST(Parser, TextcolorParsesHexColoursOnly) {
  struct Case {
    std::string text;
    std::optional<Color> expected;
  };
  const Case cases[] = {
      {"\\textcolor{f00}{x}", Color{255, 0, 0, 255}},
      {"\\textcolor{#f00}{x}", Color{255, 0, 0, 255}},
      {"\\textcolor{ #12345678 }{x}", Color{0x12, 0x34, 0x56, 0x78}},
      {"\\textcolor{0F08}{x}", Color{0, 255, 0, 136}},
      {"\\textcolor{red}{x}", std::nullopt},
      {"\\textcolor{12345}{x}", std::nullopt},
      {"\\textcolor{##f00}{x}", std::nullopt},
  };
  for (const Case& c : cases) {
    Flat box = typeset(c.text);
    ASSERT_EQ(box.draws.size(), 1u) << c.text;
    EXPECT_EQ(box.draws[0].color, c.expected) << c.text;
  }
  // Inner colours win; a colour box lies beneath its content and does not colour it.
  Flat nested = typeset("\\textcolor{00f}{a\\textcolor{f00}{b}}");
  EXPECT_EQ(nested.draws[0].color, (Color{0, 0, 255, 255}));
  EXPECT_EQ(nested.draws[1].color, (Color{255, 0, 0, 255}));
  Flat boxed = typeset("\\colorbox{0f0}{y}");
  ASSERT_EQ(boxed.draws.size(), 2u);
  EXPECT_EQ(boxed.draws[0].kind, Draw::Kind::Fill);
  EXPECT_EQ(boxed.draws[0].color, (Color{0, 255, 0, 255}));
  EXPECT_FALSE(boxed.draws[1].color);
  Flat plain = typeset("y");
  EXPECT_DOUBLE_EQ(boxed.width, plain.width);
  EXPECT_DOUBLE_EQ(boxed.ascent, plain.ascent);
}

TEST(Parser, MalformedInputStillDraws) {
  for (const char* text : {"{x", "x}", "^2", "_", "\\frac{a}", "\\sqrt[3", "\\left(", "\\begin{",
                           "\\textcolor", "x^^", "\\left( x \\right", "\\begin{pmatrix}a&b"}) {
    Flat box = typeset(text);
    EXPECT_GE(box.width, 0) << text;
    EXPECT_GE(box.ascent + box.depth, 0) << text;
  }
  // A script with nothing before it attaches to an empty box.
  Flat lone = typeset("^2");
  EXPECT_EQ(runs_of(lone, "2").size(), 1u);
  EXPECT_LT(runs_of(lone, "2")[0]->dy, 0);
  // Nesting far deeper than any formula neither exhausts the stack nor loses characters.
  Flat deep = typeset(std::string(20000, '{') + "x");
  EXPECT_EQ(runs_of(deep, "x").size(), 1u);
  EXPECT_EQ(runs_of(deep, "{").size(), 20000u - Engine::MAX_NESTING);
  // "\sqrt[" with no "]" takes the "[" as the radicand.
  EXPECT_EQ(runs_of(typeset("\\sqrt[x"), "[").size(), 1u);
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(Parser, LongChainsAndDeepNestingKeepEveryCharacter) {
  const size_t n = 50000;
  // Script chains without braces: every link adds the same width, however long the chain.
  for (const char* link : {"x_", "x^", "{x}_"}) {
    double w1 = typeset(repeat(link, 1000)).width, w2 = typeset(repeat(link, 2000)).width;
    Flat chain = typeset(repeat(link, n));
    EXPECT_NEAR(chain.width - w2, (w2 - w1) * double(n - 2000) / 1000, 1e-6 * chain.width) << link;
    EXPECT_EQ(runs_of(chain, "x").size(), n) << link;
    // The scene nodes of a chain n deep.
    EXPECT_EQ(box_nodes(chain, 0, 0, Color{0, 0, 0, 255}).size(), chain.draws.size()) << link;
  }
  // Nesting past the depth limit is set flat: nothing is lost.
  Flat braces = typeset(repeat("x^{", n) + "x" + repeat("}", n));
  EXPECT_EQ(runs_of(braces, "x").size(), n + 1);
  Flat radicals = typeset(repeat("\\sqrt[", n));
  EXPECT_EQ(runs_of(radicals, "[").size(), n);
  for (const char* open : {"\\left(", "\\begin{matrix}", "\\begin{matrix}{}&"}) {
    Flat box = typeset(repeat(open, n) + "y");
    EXPECT_EQ(runs_of(box, "y").size(), 1u) << open;
    EXPECT_TRUE(std::isfinite(box.width) && box.width > 0) << open;
  }
  std::string unknown = "$";
  unknown += repeat("\\foo", n);
  EXPECT_EQ(unknown_commands(test_fonts(false), unknown, 10).size(), n);
}

}  // namespace
}  // namespace cv::math
