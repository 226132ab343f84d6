#include <gtest/gtest.h>

#include <cmath>

#include "math/math_font.h"
#include "math_fixture.h"

namespace cv::math {
namespace {

using testing::count;
using testing::flat;
using testing::Flat;
using testing::path_extent;
using testing::runs_of;
using testing::test_fonts;
using testing::typeset;

constexpr double SIZE = 10;

// A MATH constant of Fira Math in points at `size`.
double fira(hb_ot_math_constant_t which, double size = SIZE) {
  static const MathFont face = *MathFont::open(text::fira_math_font());
  return *face.constant(which) * face.scale(size);
}

const Draw& only_run(const Flat& box, const std::string& text) {
  auto found = runs_of(box, text);
  if (found.size() != 1) ADD_FAILURE() << found.size() << " runs of " << text;
  return *found.at(0);
}

double run_width(const Draw& d) { return d.run.glyphs.at(0).advance; }

TEST(MathLayout, InterAtomSpacingFollowsClassesAndLevel) {
  struct Case {
    std::string text;    // "a" <op> "b"
    std::string op;      // the operator's run text
    double eighteenths;  // space on each side at text level
  };
  const Case cases[] = {{"a+b", "+", 4}, {"a=b", "=", 5}, {"a\\times b", "\u00d7", 4}};
  for (const Case& c : cases) {
    Flat box = typeset(c.text);
    const Draw& a = only_run(box, "a");
    const Draw& op = only_run(box, c.op);
    const Draw& b = only_run(box, "b");
    double gap = c.eighteenths * SIZE / 18;
    EXPECT_NEAR(op.dx, a.dx + run_width(a) + gap, 1e-5) << c.text;
    EXPECT_NEAR(b.dx, op.dx + run_width(op) + gap, 1e-5) << c.text;
  }
  // No medium space in a subscript; a leading minus is ordinary and unspaced.
  Flat sub = typeset("x_{a+b}");
  const Draw& plus = only_run(sub, "+");
  EXPECT_NEAR(plus.dx, only_run(sub, "a").dx + run_width(only_run(sub, "a")), 1e-5);
  Flat neg = typeset("-b");
  EXPECT_NEAR(only_run(neg, "b").dx, run_width(only_run(neg, "\u2212")), 1e-5);
  // A comma then a letter: thin space at text level (punctuation row).
  Flat list = typeset("a,b");
  EXPECT_NEAR(only_run(list, "b").dx - only_run(list, ",").dx - run_width(only_run(list, ",")),
              SIZE * 3 / 18, 1e-5);
}

TEST(MathLayout, ScriptsKeepTheirMinimumShifts) {
  Flat sup = typeset("x^2");
  Flat sub = typeset("x_2");
  Flat both = typeset("x_2^3");
  double up = -only_run(sup, "2").dy;
  double down = only_run(sub, "2").dy;
  EXPECT_GE(up, fira(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP) - 1e-9);
  EXPECT_GE(down, fira(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN) - 1e-9);
  EXPECT_GT(only_run(sup, "2").dx, only_run(sup, "x").dx);
  EXPECT_LT(only_run(sup, "2").run.size, SIZE);
  // Superscript bottom and subscript top keep at least the gap apart.
  const Draw& three = only_run(both, "3");
  const Draw& two = only_run(both, "2");
  double script = two.run.size;
  Flat digit3 = typeset("3", false, float(script));
  Flat digit2 = typeset("2", false, float(script));
  double sup_bottom = -three.dy - digit3.depth;
  double sub_top = digit2.ascent - two.dy;
  EXPECT_GE(sup_bottom - sub_top, fira(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN) - 1e-9);
  // A second superscript attaches to the whole first construct, so it sits higher still.
  Flat twice = typeset("x^2^3");
  EXPECT_LT(only_run(twice, "3").dy, only_run(twice, "2").dy);
  EXPECT_GT(only_run(twice, "3").dx, only_run(twice, "2").dx);
}

TEST(MathLayout, FractionStacksNumeratorRuleDenominatorAroundTheAxis) {
  Flat box = typeset("\\frac{a}{b}");
  ASSERT_EQ(count(box, Draw::Kind::Fill), 1u);
  const Draw* rule = nullptr;
  for (const Draw& d : box.draws) {
    if (d.kind == Draw::Kind::Fill) rule = &d;
  }
  auto r = path_extent(rule->path);
  double axis = fira(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
  double p = 0.12 * SIZE;
  EXPECT_NEAR((r[1] + r[3]) / 2, -axis, 1e-9);
  EXPECT_NEAR(r[2] - r[0], box.width - p / 2, 1e-9);
  const Draw& a = only_run(box, "a");
  const Draw& b = only_run(box, "b");
  EXPECT_LT(a.dy, r[1]);  // numerator baseline above the rule
  EXPECT_GT(b.dy, r[3]);  // denominator baseline below it
  EXPECT_GT(box.ascent, -a.dy);
  EXPECT_GT(box.depth, b.dy);
  // \binom has no rule: the two parts and the two parentheses.
  EXPECT_EQ(typeset("\\binom{n}{k}").draws.size(), 4u);
}

TEST(MathLayout, RadicalSignAndRuleCoverTheRadicand) {
  for (const char* text : {"\\sqrt{x}", "\\sqrt{\\frac{a}{b}}", "\\sqrt[3]{x}"}) {
    Flat box = typeset(text);
    const Draw& x = *runs_of(box, runs_of(box, "x").empty() ? "a" : "x").at(0);
    std::vector<std::array<double, 4>> fills;
    for (const Draw& d : box.draws) {
      if (d.kind == Draw::Kind::Fill) fills.push_back(path_extent(d.path));
    }
    ASSERT_GE(fills.size(), 2u) << text;  // the sign's outline, then the rule
    auto sign = fills[0], rule = fills[1];
    EXPECT_LT(sign[0], rule[0]) << text;
    EXPECT_GE(sign[2], rule[0]) << text;  // the rule joins the sign without a gap
    EXPECT_LE(rule[0], x.dx + 1e-6) << text;
    EXPECT_NEAR(rule[2], box.width, 1e-9) << text;
    EXPECT_NEAR(rule[1], -(box.ascent - fira(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER)), 1e-9);
    EXPECT_NEAR(sign[1], rule[1], 1e-6) << text;  // the sign's top meets the rule's top
  }
  Flat degree = typeset("\\sqrt[3]{x}");
  EXPECT_LT(only_run(degree, "3").dx, only_run(degree, "x").dx);
  EXPECT_LT(only_run(degree, "3").dy, 0);
}

TEST(MathLayout, LargeOperatorLimitsDependOnDisplayAndLimitsCommands) {
  struct Case {
    std::string text;
    std::string sign;
    bool above_below;
  };
  const Case cases[] = {
      {"\\sum_a^b", "\u2211", false},
      {"\\displaystyle\\sum_a^b", "", true},  // enlarged: drawn as an outline
      {"\\int_a^b", "\u222b", false},
      {"\\displaystyle\\int_a^b", "", false},
      {"\\int\\limits_a^b", "\u222b", true},
      {"\\displaystyle\\sum\\nolimits_a^b", "", false},
      {"\\displaystyle\\sin_a^b", "", true},
      {"\\sin_a^b", "", false},
      {"{\\displaystyle x}\\sum_a^b", "\u2211", false},  // display ends with its group
  };
  for (const Case& c : cases) {
    Flat box = typeset(c.text);
    const Draw& a = only_run(box, "a");
    const Draw& b = only_run(box, "b");
    if (c.above_below) {
      EXPECT_NEAR(a.dx + run_width(a) / 2, b.dx + run_width(b) / 2, 1e-9) << c.text;
    } else {
      EXPECT_GT(b.dx, a.dx - 1e-9) << c.text;
      EXPECT_GT(a.dx, 0) << c.text;
    }
    if (!c.sign.empty()) {
      EXPECT_EQ(runs_of(box, c.sign).size(), 1u) << c.text;
    }
  }
  Flat text = typeset("\\sum");
  Flat display = typeset("\\displaystyle\\sum");
  EXPECT_GT(display.ascent + display.depth, text.ascent + text.depth);
  EXPECT_GE(display.ascent + display.depth,
            fira(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT) - 1e-9);
}

TEST(MathLayout, DelimitersGrowWithTheBodyUpToTheLargestVariant) {
  auto height = [](const std::string& body) {
    Flat box = typeset("\\left(" + body + "\\right)");
    return box.ascent + box.depth;
  };
  std::string tall = "\\frac{\\frac{a}{b}}{\\frac{c}{d}}";
  std::string huge = "x", huger = "x";
  for (int i = 0; i < 12; ++i) huge = "\\frac{" + huge + "}{x}";
  for (int i = 0; i < 24; ++i) huger = "\\frac{" + huger + "}{x}";
  EXPECT_GT(height(tall), height("x"));
  Flat small = typeset("\\left( x \\right)");
  EXPECT_EQ(runs_of(small, "(").size(), 1u);  // the base glyph stays a run
  Flat big = typeset("\\left(" + tall + "\\right)");
  EXPECT_TRUE(runs_of(big, "(").empty());  // a variant is an outline
  // Beyond the largest variant the delimiter stops growing.
  auto delim_height = [](const std::string& body) {
    Flat box = typeset("\\left(" + body + "\\right.");
    auto e = path_extent(box.draws.front().path);
    return e[3] - e[1];
  };
  EXPECT_NEAR(delim_height(huge), delim_height(huger), 1e-9);
  // "\right." and a missing \right draw only the left delimiter.
  for (const char* text : {"\\left( x \\right.", "\\left( x"}) {
    Flat box = typeset(text);
    EXPECT_EQ(runs_of(box, "(").size(), 1u) << text;
    EXPECT_EQ(box.draws.size(), 2u) << text;
  }
}

TEST(MathLayout, EnvironmentsLayOutTablesWithTheirDelimiters) {
  Flat plain = typeset("\\begin{matrix} a & bb \\\\ ccc & d \\\\ \\end{matrix}");
  ASSERT_EQ(plain.draws.size(), 7u);  // one run per letter: no delimiters
  const Draw& a = only_run(plain, "a");
  const Draw& d = only_run(plain, "d");
  EXPECT_LT(a.dy, d.dy);
  EXPECT_GT(d.dx, a.dx);
  // Centred cells: "a" is centred over the "ccc" column.
  Flat c3 = typeset("ccc");
  EXPECT_NEAR(a.dx + run_width(a) / 2, 0.16 * SIZE + c3.width / 2, 1e-9);
  Flat cases = typeset("\\begin{cases} a & x \\\\ ccc & y \\end{cases}");
  EXPECT_EQ(runs_of(cases, "{").size() + count(cases, Draw::Kind::Fill), 1u);
  EXPECT_NEAR(only_run(cases, "a").dx, runs_of(cases, "c").at(0)->dx, 1e-9);  // left-aligned
  Flat pm = typeset("\\begin{pmatrix} a \\end{pmatrix}");
  EXPECT_EQ(pm.draws.size(), 3u);
  // An escaped ampersand does not split cells.
  Flat escaped = typeset("\\begin{matrix} a \\& b \\end{matrix}");
  EXPECT_EQ(only_run(escaped, "b").dy, only_run(escaped, "a").dy);
}

TEST(MathLayout, GlyphSelectionPerFontSet) {
  text::MathFonts sans = test_fonts(false);
  Flat x_sans = typeset("x");
  EXPECT_EQ(only_run(x_sans, "x").run.font.data, sans.body[1].data);  // body italic face
  Flat x_stix = typeset("x", true);
  EXPECT_EQ(only_run(x_stix, "\U0001D465").run.font.data, text::stix_math_font().data);
  Flat bb = typeset("\\mathbb{R}\\mathbb{A}\\mathbf{1}");
  EXPECT_EQ(runs_of(bb, "\u211D").size() + runs_of(bb, "\U0001D538").size(), 2u);
  EXPECT_EQ(only_run(bb, "1").run.font.data, sans.body[2].data);  // the bold body face
  Flat stix_bb = typeset("\\mathbb{R}\\mathbb{A}\\mathbf{1}", true);
  EXPECT_EQ(runs_of(stix_bb, "\u211D").size() + runs_of(stix_bb, "\U0001D538").size() +
                runs_of(stix_bb, "\U0001D7CF").size(),
            3u);
  Flat digits = typeset("12");
  EXPECT_EQ(only_run(digits, "1").run.font.data, sans.body[0].data);  // digits upright
  Flat bold = flat(string_box(test_fonts(false, true), "$x$", SIZE));
  EXPECT_EQ(only_run(bold, "x").run.font.data, sans.body[3].data);
  Flat greek = typeset("\\Gamma\\alpha");
  EXPECT_EQ(only_run(greek, "\u0393").run.font.data, sans.body[0].data);
}

TEST(MathLayout, AccentsSitAboveTheirArgument) {
  Flat x = typeset("x");
  for (const char* accent : {"hat", "check", "tilde", "acute", "grave", "breve", "bar", "vec",
                             "dot", "ddot", "widehat", "widetilde", "overline"}) {
    Flat box = typeset(std::string("\\") + accent + "{x}");
    EXPECT_NEAR(box.ascent, x.ascent + 0.21 * SIZE, 1e-9) << accent;
    EXPECT_DOUBLE_EQ(box.width, x.width) << accent;
    for (const Draw& d : box.draws) {
      if (d.kind == Draw::Kind::Run) continue;
      auto e = path_extent(d.path);
      EXPECT_LE(e[3], -x.ascent + 1e-9) << accent;  // wholly above the argument
    }
  }
}

TEST(MathLayout, MixedStringsAndNodes) {
  text::MathFonts fonts = test_fonts(false);
  Flat mixed = flat(string_box(fonts, "ab $x$ cd", SIZE));
  Flat before = flat(string_box(fonts, "ab ", SIZE));
  Flat math = typeset("x");
  Flat after = flat(string_box(fonts, " cd", SIZE));
  EXPECT_NEAR(mixed.width, before.width + math.width + after.width, 1e-9);
  EXPECT_EQ(string_box(fonts, "$$", SIZE).width, 0);
  Flat empty = flat(string_box(fonts, "$$", SIZE));
  EXPECT_EQ(empty.ascent + empty.depth, 0);
  // Without a dollar sign backslashes are ordinary characters; an escaped dollar is literal.
  EXPECT_EQ(flat(string_box(fonts, "\\x", SIZE)).draws.at(0).run.text, "\\x");
  EXPECT_EQ(flat(string_box(fonts, "\\$5", SIZE)).draws.at(0).run.text, "$5");
  // Nodes: the rightmost advance equals the width; colours and strokes as laid out.
  Flat box = typeset("\\frac{\\textcolor{f00}{a}}{b}+\\hat{c}");
  std::vector<Node> nodes = box_nodes(box, 5, 20, Color{0, 0, 0, 255});
  ASSERT_EQ(nodes.size(), box.draws.size());
  double right = 0;
  size_t red = 0, stroked = 0;
  for (const Node& n : nodes) {
    if (auto* t = std::get_if<TextNode>(&n)) {
      const PositionedGlyph& g = t->runs.at(0).glyphs.back();
      right = std::max(right, t->x + g.x + g.advance);
      red += t->color == Color{255, 0, 0, 255};
    } else if (auto* p = std::get_if<PathNode>(&n)) {
      if (p->stroke) {
        ++stroked;
        EXPECT_EQ(p->stroke->cap, LineCap::Round);
        EXPECT_FALSE(p->fill);
      }
    }
  }
  EXPECT_NEAR(right - 5, box.width, 1e-4);
  EXPECT_EQ(red, 1u);
  EXPECT_EQ(stroked, 1u);
}

// Sizes a caller may pass that are no font size: every construct still lays out and gives nodes
// (under the sanitizers: without converting a non-number to an integer).
TEST(MathLayout, DegenerateSizesLayOut) {
  const std::string formula = "$x_1^2 + \\frac{a}{b} + \\sqrt{y} + \\left( z \\right)$";
  for (bool stix : {false, true}) {
    text::MathFonts fonts = test_fonts(stix);
    for (float size : {0.0f, NAN, INFINITY, -10.0f, 1e30f}) {
      Box box = string_box(fonts, formula, size);
      EXPECT_FALSE(box.drawing.empty()) << size;
      (void)box_nodes(box, 0, 0, Color{0, 0, 0, 255});
    }
  }
}

}  // namespace
}  // namespace cv::math
