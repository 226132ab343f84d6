/*
 * Checks the PDF writer from its smallest pieces up: number and string formatting, conversion of
 * scene paths and strokes into PDF operators, the choice of image resolution, and whole scenes
 * passed through scene_to_pdf. The whole-file tests search the output bytes. For those,
 * inflated_streams first joins every stream in order, inflating each one that is zlib data, so
 * operator sequences can be matched as plain text. builtin and text_scene build a one-run text
 * scene from a bundled font for the text tests.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>

#include "pdf/pdf_path.h"
#include "pdf/pdf_renderer.h"
#include "pdf/pdf_syntax.h"
#include "text/builtin_fonts.h"

namespace cv::pdf {
namespace {

// Numbers are written as plain decimals with no exponent, so 1e-7 is spelled out with all its
// zeros. Negative zero loses its sign, and NaN and infinity both fall back to 0.
TEST(PdfNumbers, PlainDecimalsOnly) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},          {-0.0f, "0"},         {1.5f, "1.5"}, {-300.0f, "-300"},
      {1e-7f, "0.0000001"}, {2e9f, "2000000000"}, {NAN, "0"},    {INFINITY, "0"}};
  for (auto [value, text] : cases) EXPECT_EQ(pdf_number(value), text) << value;
}

TEST(PdfStrings, NamesAndTextStrings) {
  // A space, '#' and each parenthesis are escaped as '#' followed by two hex digits of the byte.
  EXPECT_EQ(pdf_name("A B#(x)"), "/A#20B#23#28x#29");
  // ASCII text keeps the literal form, with parentheses and backslashes escaped by a backslash.
  EXPECT_EQ(pdf_text_string("a (b) \\"), "(a \\(b\\) \\\\)");
  // Non-ASCII text switches to a hex UTF-16 string after the FEFF mark, and the four-byte UTF-8
  // sequence becomes two 16-bit units.
  EXPECT_EQ(pdf_text_string("\xC3\xA9\xF0\x9F\x98\x80"), "<FEFF00E9D83DDE00>");
  EXPECT_EQ(pdf_text_string("\xFF"), "<FEFFFFFD>");  // malformed UTF-8 is mended
}

TEST(PdfPath, BuilderRules) {
  // An empty path or a lone MoveTo gives no path, and a MoveTo followed by another MoveTo is
  // dropped. Repeated Close operations collapse to one h, and a LineTo with no start begins at 0
  // 0. A quadratic becomes a cubic whose control points lie two thirds of the way toward the
  // quad's control point: (0,0) toward (3,3) gives (2,2), and (6,0) toward (3,3) gives (4,2). Any
  // non-finite coordinate drops the whole path.
  const struct {
    Path path;
    const char* ops;  // nullptr: no path
  } cases[] = {
      {{}, nullptr},
      {{MoveTo{{1, 2}}}, nullptr},
      {{MoveTo{{1, 2}}, LineTo{{3, 4}}}, "1 2 m\n3 4 l\n"},
      {{MoveTo{{9, 9}}, MoveTo{{1, 2}}, LineTo{{3, 4}}, Close{}, Close{}}, "1 2 m\n3 4 l\nh\n"},
      {{LineTo{{3, 4}}}, "0 0 m\n3 4 l\n"},
      {{MoveTo{{0, 0}}, QuadTo{{3, 3}, {6, 0}}}, "0 0 m\n2 2 4 2 6 0 c\n"},
      {{MoveTo{{0, 0}}, CurveTo{{1, 1}, {2, 2}, {3, 0}}}, "0 0 m\n1 1 2 2 3 0 c\n"},
      {{MoveTo{{0, 0}}, LineTo{{INFINITY, 1}}}, nullptr},
      {{MoveTo{{0, 0}}, LineTo{{1e39, 1}}}, nullptr},  // not finite as a 32-bit float
  };
  for (const auto& c : cases) {
    auto path = to_pdf_path(c.path);
    if (!c.ops) {
      EXPECT_FALSE(path.has_value());
    } else {
      ASSERT_TRUE(path.has_value()) << c.ops;
      EXPECT_EQ(path->ops, c.ops);
    }
  }
}

TEST(PdfPath, StrokeSettings) {
  Stroke stroke{{1, 2, 3, 4}, 2.0, std::vector<float>{3, 1}, LineCap::Square, LineJoin::Bevel};
  auto s = to_pdf_stroke(stroke);
  ASSERT_TRUE(s.has_value());
  // The converted stroke carries a miter limit of 10 here.
  EXPECT_EQ(s->miter_limit, 10.0f);
  EXPECT_EQ(s->dash, (std::vector<float>{3, 1}));
  EXPECT_EQ(s->cap, LineCap::Square);
  EXPECT_EQ(s->join, LineJoin::Bevel);
  // A dash list that is all zeros, has a negative or NaN entry, or is empty is dropped. The line
  // then strokes solid instead of failing.
  for (std::vector<float> bad : {std::vector<float>{0, 0}, {-1, 2}, {NAN, 1}, {}}) {
    stroke.dash = bad;
    EXPECT_TRUE(to_pdf_stroke(stroke)->dash.empty());
  }
  stroke.dash = std::vector<float>{2};  // an odd count repeats, as PDF reads it
  EXPECT_EQ(to_pdf_stroke(stroke)->dash.size(), 1u);
  // A width that is zero, negative, NaN or too large for a 32-bit float gives no stroke at all.
  for (double width : {0.0, -1.0, double(NAN), 1e39}) {
    stroke.width = width;
    EXPECT_FALSE(to_pdf_stroke(stroke).has_value()) << width;
  }
}

TEST(PdfImages, TargetSize) {
  const auto image = [](uint32_t w, uint32_t h) {
    ImageData d;
    d.width = w, d.height = h;
    return d;
  };
  const Affine id;
  // The page size in points times dpi over 72 sets the target: 288 * 200 / 72 = 800, and 100 * 200
  // / 72 = 277.8, which rounds to 278. The group scale multiplies each axis, so 278 * 2 = 556 and
  // 278 * 0.5 = 139. A 6000 x 4000 page at 72 dpi would be 24 million pixels, so both sides shrink
  // by the square root of 16/24 (about 0.8165) to 4899 x 3266.
  const struct {
    uint32_t w, h;
    double pw, ph;
    Affine t;
    double dpi;
    uint32_t tw, th;
  } cases[] = {
      {4000, 4000, 288, 288, id, 200, 800, 800},
      {10, 10, 100, 100, id, 200, 278, 278},
      {150, 150, 100, 100, id, 200, 150, 150},
      {1, 1, 100, 100, id, 200, 1, 1},
      {10, 10, 100, 100, Affine::scale(2, 0.5), 200, 556, 139},  // group scales count
      {10, 10, 50, 50, {0, 2, -2, 0, 0, 0}, 72, 100, 100},       // a rotation keeps lengths
      {10, 10, 100, 100, id, -1, 278, 278},                      // bad dpi: 200
      {20000, 20000, 5000, 5000, id, 200, 4000, 4000},           // 16 million pixels at most
      {2, 2, 6000, 4000, id, 72, 4899, 3266},  // shrunk and rounded, not cut any further
      {0, 5, 100, 100, id, 200, 0, 5},
  };
  for (const auto& c : cases) {
    const PdfImageSize s = pdf_image_size(image(c.w, c.h), c.pw, c.ph, c.t, c.dpi);
    EXPECT_EQ(s.width, c.tw) << c.w << " " << c.pw;
    EXPECT_EQ(s.height, c.th) << c.h << " " << c.ph;
  }
}

// Every stream of the file, inflated where it is compressed, one after another.
std::string inflated_streams(const Bytes& pdf) {
  const std::string file(pdf.begin(), pdf.end());
  std::string out;
  // The search resumes from the end of each stream, so each stream is visited once, in file order.
  for (size_t at = 0; (at = file.find(">>\nstream\n", at)) != std::string::npos;) {
    // The marker is 10 bytes long, so the stream data starts right after it.
    const size_t start = at + 10, end = file.find("\nendstream", start);
    const std::string raw = file.substr(start, end - start);
    // The output buffer allows 50 times the raw size plus 1024 bytes. A stream that is not zlib
    // data, or that does not fit in that space once inflated, is appended unchanged.
    std::string buf(raw.size() * 50 + 1024, '\0');
    uLongf len = buf.size();
    if (uncompress(reinterpret_cast<Bytef*>(buf.data()), &len,
                   reinterpret_cast<const Bytef*>(raw.data()), raw.size()) == Z_OK) {
      // uncompress has set len to the inflated byte count, so only that part of the buffer is
      // kept.
      out += buf.substr(0, len);
    } else {
      out += raw;
    }
    at = end;
  }
  return out;
}

// Copies the bundled font bytes into a shared buffer and uses face index 0.
FontData builtin(text::BuiltinFont font) {
  auto bytes = text::builtin_font_bytes(font);
  return {share_bytes(Bytes(bytes.begin(), bytes.end())), 0};
}

// Builds a 100 x 80 page holding one text node at (10, 50), with a single run of the given glyphs
// and text at size 10.
Scene text_scene(FontData font, std::vector<PositionedGlyph> glyphs, std::string text) {
  Scene scene;
  scene.width = 100, scene.height = 80;
  TextNode node;
  node.x = 10, node.y = 50;
  node.runs.push_back({std::move(glyphs), std::move(text), std::move(font), 10.0f});
  scene.nodes.emplace_back(std::move(node));
  return scene;
}

TEST(PdfText, GlyphsLandWhereTheSceneSays) {
  // A raised second glyph and an offset third one each start a new text position.
  Scene scene = text_scene(builtin(text::BuiltinFont::LiberationSansRegular),
                           {{0, 0, 6, 0, 36}, {6, -4, 5, 1, 37}, {11.5f, 0, 5, 2, 38}}, "abc");
  auto pdf = scene_to_pdf(scene, false, std::nullopt, std::nullopt, 200);
  ASSERT_TRUE(pdf.ok()) << pdf.failure().message;
  const std::string streams = inflated_streams(pdf.value());
  // Each Tm is a y-flipped matrix placed at the node origin plus the glyph offset: the glyph at
  // (6, -4) lands at 16 46 and the one at 11.5 at 21.5 50. Glyph ids 36, 37 and 38 appear as
  // four-digit hex codes, and the ToUnicode map pairs each one with its letter of "abc".
  EXPECT_NE(streams.find("1 0 0 -1 10 50 Tm [<0024>] TJ"), std::string::npos) << streams;
  EXPECT_NE(streams.find("1 0 0 -1 16 46 Tm [<0025>] TJ"), std::string::npos);
  EXPECT_NE(streams.find("1 0 0 -1 21.5 50 Tm [<0026>] TJ"), std::string::npos);
  EXPECT_NE(streams.find("<0024> <0061>\n<0025> <0062>\n<0026> <0063>"), std::string::npos);
}

TEST(PdfText, CffFacesEmbedAsOpenType) {
  Scene scene = text_scene(text::fira_math_font(), {{0, 0, 6, 0, 5}}, "x");
  auto pdf = scene_to_pdf(scene, false, std::nullopt, std::nullopt, 200);
  ASSERT_TRUE(pdf.ok()) << pdf.failure().message;
  const std::string file(pdf.value().begin(), pdf.value().end());
  // A CFF-outline face is embedded as FontFile3 with subtype OpenType under a CIDFontType0 font,
  // and no CIDToGIDMap is written.
  EXPECT_NE(file.find("/Subtype /CIDFontType0"), std::string::npos);
  EXPECT_NE(file.find("/FontFile3"), std::string::npos);
  EXPECT_NE(file.find("/Subtype /OpenType"), std::string::npos);
  EXPECT_EQ(file.find("/CIDToGIDMap"), std::string::npos);
}

TEST(PdfText, UnreadableFaceFails) {
  // Garbage bytes, an empty buffer, a null buffer and face index 3 of the math font each make the
  // whole conversion fail with the same message.
  for (FontData font :
       {FontData{share_bytes(Bytes(100, 7)), 0}, FontData{share_bytes({}), 0}, FontData{nullptr, 0},
        FontData{builtin(text::BuiltinFont::FiraMath).data, 3}}) {
    auto pdf = scene_to_pdf(text_scene(font, {{0, 0, 6, 0, 5}}, "x"), true, std::nullopt,
                            std::nullopt, 200);
    ASSERT_FALSE(pdf.ok());
    EXPECT_EQ(pdf.failure().message, "invalid font data");
  }
  // A run without glyphs never reads its face.
  EXPECT_TRUE(
      scene_to_pdf(text_scene(FontData{nullptr, 0}, {}, ""), false, std::nullopt, std::nullopt, 200)
          .ok());
}

TEST(PdfGroups, PushesBalanceAndGroupsBecomeForms) {
  Scene scene;
  scene.width = scene.height = 50;
  Group inner;
  inner.opacity = 0.25f;
  inner.transform = Affine::translate(5, 5);
  inner.clip = ClipPath{{MoveTo{{0, 0}}, LineTo{{10, 0}}, LineTo{{10, 10}}}, FillRule::EvenOdd};
  PathNode line;
  line.path = {MoveTo{{0, 0}}, LineTo{{20, 20}}};
  line.fill = Color{1, 2, 3, 255};
  inner.children.emplace_back(std::move(line));
  Group outer;
  outer.opacity = NAN;  // counts as opaque: nothing pushed
  outer.children.emplace_back(std::move(inner));
  outer.children.emplace_back(Group{});  // identity, no clip: nothing pushed
  scene.nodes.emplace_back(std::move(outer));
  auto pdf = scene_to_pdf(scene, false, std::nullopt, std::nullopt, 200);
  ASSERT_TRUE(pdf.ok());
  const std::string streams = inflated_streams(pdf.value());
  // The inner group pushes a q with its translate, then a second q with the clip path ended by W*
  // n for even-odd. The child is then painted as form X0 under state G0 inside its own q/Q, and
  // each push is closed by one Q. The outer group with NaN opacity and the empty group add no
  // operators.
  EXPECT_NE(
      streams.find("q 1 0 0 1 5 5 cm\nq\n0 0 m\n10 0 l\n10 10 l\nW* n\nq /G0 gs /X0 Do Q\nQ\nQ\n"),
      std::string::npos)
      << streams;
  const std::string file(pdf.value().begin(), pdf.value().end());
  // The 0.25 opacity becomes an ExtGState for both fill and stroke, and the form carries a
  // transparency group marked isolated.
  EXPECT_NE(file.find("/ca 0.25 /CA 0.25"), std::string::npos);
  EXPECT_NE(file.find("/Group <</S /Transparency /I true"), std::string::npos);
}

}  // namespace
}  // namespace cv::pdf
