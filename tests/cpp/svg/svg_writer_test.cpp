/*
 * Tests the SVG writer by rendering small scenes with SvgWriter::render and comparing the markup
 * exactly. The helpers build a 640x480 scene, strip the fixed prologue and closing tag, and make
 * simple paths, groups, marker nodes, glyph runs and images. Together the tests cover path data
 * and style attributes, and when group attributes are left out. They also check how clips and
 * marker shapes are numbered in defs, per-mark colours, fonts embedded once per bytes object, and
 * the pixel size and failures of embedded images.
 */
#include "svg/svg_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/result.h"

namespace cv::svg {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The exact prologue for a 640x480 page: width and height are given in points and match the
// viewBox.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
    "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"640pt\" height=\"480pt\" "
    "viewBox=\"0 0 640 480\">\n";

Scene page(std::vector<Node> nodes) {
  Scene scene{{}, 640, 480};
  scene.nodes = std::move(nodes);
  return scene;
}

// The document between the root element's opening line and "</svg>\n".
std::string inner(const Scene& scene) {
  std::string doc = SvgWriter::render(scene, 200);
  // rfind at position 0 only matches at the start, so this checks that doc begins with the
  // prologue.
  EXPECT_EQ(doc.rfind(kHead, 0), 0u) << doc;
  EXPECT_TRUE(doc.ends_with("</svg>\n"));
  // The 7 is the length of "</svg>\n".
  return doc.substr(std::string(kHead).size(), doc.size() - std::string(kHead).size() - 7);
}

// A closed red-filled triangle, not stroked, whose path data is reused in the attribute cases.
PathNode square() {
  return {{MoveTo{{0, 0}}, LineTo{{10, 0}}, LineTo{{10, 10}}, Close{}},
          Color{255, 0, 0, 255},
          std::nullopt,
          FillRule::NonZero};
}

TEST(SvgDocument, EmptyAndDegeneratePages) {
  EXPECT_EQ(SvgWriter::render(page({}), 200), std::string(kHead) + "</svg>\n");
  // A zero-width page is still written, with its dimensions in shortest form.
  Scene zero{{}, 0, 432.5};
  std::string doc = SvgWriter::render(zero, 200);
  EXPECT_NE(doc.find(" width=\"0pt\" height=\"432.5pt\" viewBox=\"0 0 0 432.5\">\n"),
            std::string::npos);
}

TEST(SvgPathData, EveryElement) {
  const std::pair<Path, const char*> cases[] = {
      {{}, ""},
      {{MoveTo{{0, 0}}, LineTo{{10, 0}}, Close{}}, "M0.000 0.000 L10.000 0.000 Z"},
      {{MoveTo{{1, 2}}, QuadTo{{3, 4}, {5, 6}}}, "M1.000 2.000 Q3.000 4.000 5.000 6.000"},
      {{CurveTo{{1, 2}, {3, 4}, {-5, 6.0625}}}, "C1.000 2.000 3.000 4.000 -5.000 6.062"},
      {{LineTo{{kNaN, 1e20}}}, "LNaN 100000000000000000000.000"},
  };
  for (const auto& [path, text] : cases) EXPECT_EQ(path_data(path), text);
}

// The cases show that fill-opacity appears only below full alpha, fill-rule only for even-odd, and
// stroke="none" when there is no stroke. A butt cap and a miter join are left out, and dashes are
// joined by commas. 64/255 gives the opacity 0.251.
TEST(SvgPathNode, FillAndStrokeAttributes) {
  PathNode translucent = square();
  translucent.fill = Color{255, 0, 0, 128};
  translucent.fill_rule = FillRule::EvenOdd;
  PathNode outlined = square();
  outlined.fill.reset();
  outlined.stroke = Stroke{
      {0x1f, 0x77, 0xb4, 64}, 1.5, std::vector<float>{3.5f, 1.0f}, LineCap::Round, LineJoin::Bevel};
  PathNode square_cap = square();
  square_cap.stroke = Stroke{{0, 0, 0, 255}, 2, std::nullopt, LineCap::Square, LineJoin::Miter};
  PathNode butt_round = square();
  butt_round.stroke = Stroke{{0, 0, 0, 255}, 2, std::nullopt, LineCap::Butt, LineJoin::Round};
  const char* d = "d=\"M0.000 0.000 L10.000 0.000 L10.000 10.000 Z\"";
  const std::pair<PathNode, std::string> cases[] = {
      {square(), std::string("<path ") + d + " fill=\"#ff0000\" stroke=\"none\"/>\n"},
      {translucent, std::string("<path ") + d +
                        " fill=\"#ff0000\" fill-opacity=\"0.502\" fill-rule=\"evenodd\" "
                        "stroke=\"none\"/>\n"},
      {outlined, std::string("<path ") + d +
                     " fill=\"none\" stroke=\"#1f77b4\" stroke-width=\"1.500\" "
                     "stroke-opacity=\"0.251\" stroke-linecap=\"round\" "
                     "stroke-linejoin=\"bevel\" stroke-dasharray=\"3.500,1.000\"/>\n"},
      {square_cap, std::string("<path ") + d +
                       " fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2.000\" "
                       "stroke-linecap=\"square\"/>\n"},
      {butt_round, std::string("<path ") + d +
                       " fill=\"#ff0000\" stroke=\"#000000\" stroke-width=\"2.000\" "
                       "stroke-linejoin=\"round\"/>\n"},
  };
  for (const auto& [node, text] : cases) EXPECT_EQ(inner(page({node})), text);
}

// Builds a group; the defaults are the identity transform, full opacity and no clip.
Group group_of(std::vector<Node> children, Affine t = {}, float opacity = 1.0f,
               std::optional<ClipPath> clip = std::nullopt) {
  Group g;
  g.children = std::move(children);
  g.transform = t;
  g.opacity = opacity;
  g.clip = std::move(clip);
  return g;
}

// A marker node whose shape is a short diagonal line, filled blue, with one mark at each point of
// at.
MarkersNode dots(std::vector<Point> at) {
  MarkersNode m;
  m.path = {MoveTo{{-1, -1}}, LineTo{{1, 1}}};
  m.positions = std::move(at);
  m.fill = Color{0, 0, 255, 255};
  return m;
}

TEST(SvgGroup, AttributesOnlyWhereNeeded) {
  // A group with default settings writes a bare <g>. The transform is written as
  // matrix(a,b,c,d,e,f), NaN included.
  EXPECT_EQ(inner(page({group_of({})})), "<g>\n</g>\n");
  EXPECT_EQ(inner(page({group_of({}, {2, 0, 0, -1, 5, kNaN}, 0.25f)})),
            "<g transform=\"matrix(2.000,0.000,0.000,-1.000,5.000,NaN)\" opacity=\"0.250\">\n"
            "</g>\n");
  // A NaN opacity and one above 1 both leave the opacity attribute out.
  EXPECT_EQ(inner(page({group_of({}, {}, std::nanf(""))})), "<g>\n</g>\n");
  EXPECT_EQ(inner(page({group_of({}, {}, 1.5f)})), "<g>\n</g>\n");
}

// Defs follow writing order, depth first. The outer clip is clip0 and its mark is m0, then the
// inner clip is clip1 and its mark is m1. The last marker node is m2. A clip with an empty path
// still gets an entry, with d="".
TEST(SvgGroup, ClipsAndMarkersNumberedInWritingOrder) {
  ClipPath even{{MoveTo{{0, 0}}, LineTo{{4, 0}}, LineTo{{0, 4}}, Close{}}, FillRule::EvenOdd};
  ClipPath plain{{}, FillRule::NonZero};
  Scene scene =
      page({group_of({dots({{1, 2}}), group_of({dots({{3, 4}})}, {}, 1, plain)}, {}, 1, even),
            dots({}), dots({{5, 6}})});
  std::string doc = SvgWriter::render(scene, 200);
  EXPECT_NE(doc.find("<defs><clipPath id=\"clip0\" clipPathUnits=\"userSpaceOnUse\"><path "
                     "d=\"M0.000 0.000 L4.000 0.000 L0.000 4.000 Z\" clip-rule=\"evenodd\"/>"
                     "</clipPath>\n"
                     "<path id=\"m0\" d=\"M-1.000 -1.000 L1.000 1.000\"/>\n"
                     "<clipPath id=\"clip1\" clipPathUnits=\"userSpaceOnUse\"><path d=\"\"/>"
                     "</clipPath>\n"
                     "<path id=\"m1\" d=\"M-1.000 -1.000 L1.000 1.000\"/>\n"
                     "<path id=\"m2\" d=\"M-1.000 -1.000 L1.000 1.000\"/>\n</defs>\n"),
            std::string::npos)
      << doc;
  // The marker node without positions writes nothing and takes no number.
  EXPECT_NE(doc.find("<g clip-path=\"url(#clip0)\">\n<g fill=\"#0000ff\" stroke=\"none\">\n"
                     "<use xlink:href=\"#m0\" x=\"1.000\" y=\"2.000\"/>\n</g>\n"
                     "<g clip-path=\"url(#clip1)\">\n"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("</g>\n</g>\n<g fill=\"#0000ff\" stroke=\"none\">\n"
                     "<use xlink:href=\"#m2\" x=\"5.000\" y=\"6.000\"/>\n</g>\n</svg>\n"),
            std::string::npos)
      << doc;
}

// The marker style is written once on the enclosing group. Each position becomes a <use> of the
// shared shape, offset by x and y. 200/255 gives 0.784.
TEST(SvgMarkers, StyleAndPerMarkColours) {
  MarkersNode open = dots({{1, 1}, {2, 2}});
  open.fill.reset();
  open.fill_rule = FillRule::EvenOdd;
  open.stroke =
      Stroke{{9, 9, 9, 200}, 1, std::vector<float>{1, 1}, LineCap::Round, LineJoin::Round};
  EXPECT_EQ(inner(page({open})).substr(inner(page({open})).find("</defs>\n") + 8),
            "<g fill=\"none\" fill-rule=\"evenodd\" stroke=\"#090909\" stroke-width=\"1.000\" "
            "stroke-opacity=\"0.784\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
            "<use xlink:href=\"#m0\" x=\"1.000\" y=\"1.000\"/>\n"
            "<use xlink:href=\"#m0\" x=\"2.000\" y=\"2.000\"/>\n</g>\n");

  // Fewer colours than positions: only the coloured marks are written. The node's fill (the first
  // mark's colour) keeps its opacity off the group, where opaque marks would inherit it.
  MarkersNode colored = dots({{1, 1}, {2, 2}, {3, 3}});
  // The node's fill has alpha 128, yet the group is expected to carry only fill="#ff0000", with no
  // opacity attribute.
  colored.fill = Color{255, 0, 0, 128};
  colored.colors = std::vector<Color>{{255, 0, 0, 128}, {0, 255, 0, 255}};
  std::string doc = inner(page({colored}));
  EXPECT_EQ(doc.substr(doc.find("</defs>\n") + 8),
            "<g fill=\"#ff0000\" stroke=\"none\">\n"
            "<use xlink:href=\"#m0\" x=\"1.000\" y=\"1.000\" fill=\"#ff0000\" "
            "fill-opacity=\"0.502\"/>\n"
            "<use xlink:href=\"#m0\" x=\"2.000\" y=\"2.000\" fill=\"#00ff00\"/>\n</g>\n");

  MarkersNode translucent = dots({{1, 1}});
  // Without per-mark colours, the fill's opacity goes on the group: 51/255 = 0.200.
  translucent.fill = Color{0, 0, 255, 51};
  doc = inner(page({translucent}));
  EXPECT_NE(doc.find("<g fill=\"#0000ff\" fill-opacity=\"0.200\" stroke=\"none\">\n"),
            std::string::npos);
}

// Builds a 10.5-size run in which glyph i sits at x = 2.5i, y = -i from the text node's position,
// so x and y lists can be checked.
GlyphRun run_in(const SharedBytes& face, std::string text, size_t glyphs, uint32_t index = 0) {
  GlyphRun run;
  run.font = {face, index};
  run.text = std::move(text);
  run.size = 10.5f;
  for (size_t i = 0; i < glyphs; ++i) run.glyphs.push_back({float(i) * 2.5f, -float(i), 0, 0, 0});
  return run;
}

// Faces are numbered by bytes object in order of first appearance, not by content. face_b becomes
// CorvantaFont0 even though its first run has no glyphs and writes no <text>. Its use with face
// index 1 also maps to CorvantaFont0. Glyph positions add to the node origin, giving 10 + 2.5 =
// 12.5 and 20 - 1 = 19. A colour with alpha 0 is written as opacity="0.000".
TEST(SvgText, OneFontFacePerBytesObject) {
  SharedBytes face_a = share_bytes({'a', 'b', 'c'});
  SharedBytes face_b = share_bytes({'a', 'b', 'c'});  // equal bytes, another face object
  TextNode first{{run_in(face_b, "", 0), run_in(face_a, "x", 1)}, 1, 2, {0, 0, 0, 255}};
  TextNode second{{run_in(face_b, "a<b & \"c\" 'd'", 2, 1), run_in(face_a, "y", 1)},
                  10,
                  20,
                  {0x10, 0x20, 0x30, 0}};
  std::string doc = inner(page({first, group_of({second})}));
  EXPECT_EQ(doc,
            "<defs><style>\n"
            "@font-face{font-family:'CorvantaFont0';src:url(data:font/ttf;base64,YWJj) "
            "format('truetype');}\n"
            "@font-face{font-family:'CorvantaFont1';src:url(data:font/ttf;base64,YWJj) "
            "format('truetype');}\n"
            "</style></defs>\n"
            "<text x=\"1.000\" y=\"2.000\" font-family=\"'CorvantaFont1', sans-serif\" "
            "font-size=\"10.5\" fill=\"#000000\" xml:space=\"preserve\">x</text>\n"
            "<g>\n"
            "<text x=\"10.000 12.500\" y=\"20.000 19.000\" font-family=\"'CorvantaFont0', "
            "sans-serif\" font-size=\"10.5\" fill=\"#102030\" opacity=\"0.000\" "
            "xml:space=\"preserve\">a&lt;b &amp; &quot;c&quot; 'd'</text>\n"
            "<text x=\"10.000\" y=\"20.000\" font-family=\"'CorvantaFont1', sans-serif\" "
            "font-size=\"10.5\" fill=\"#102030\" opacity=\"0.000\" "
            "xml:space=\"preserve\">y</text>\n"
            "</g>\n");
}

// The pixel buffer has the given byte count, every byte 200, so a size that does not fit the width
// and height can be tested.
ImageData image_of(uint32_t w, uint32_t h, size_t bytes) {
  ImageData image;
  image.width = w;
  image.height = h;
  image.rgba = share_bytes(Bytes(bytes, 200));
  return image;
}

TEST(SvgImage, EmbeddedPixelSize) {
  struct Case {
    uint32_t w, h;
    double dw, dh, dpi;
    uint32_t ew, eh;
  };
  // For example, 300pt at 200 dpi is 300 / 72 * 200 ≈ 833.3, which becomes 833. Results are capped
  // at 1.6e7 pixels in total. For the 2x2 image over 10000pt that gives 4000 x 4000, and for the
  // 1e7 x 0.01 case it gives 16000000 x 1.
  const Case cases[] = {
      {10, 10, 300, 300, 200, 833, 833},          // enlarged: fewer pixels than points
      {2000, 2000, 100, 100, 72, 100, 100},       // reduced to the device size
      {4000, 4000, 4000, 4000, 200, 4000, 4000},  // never enlarged past its own pixels
      {10, 10, 300, 300, kNaN, 833, 833},         // an unusable dpi means 200
      {10, 10, 300, 300, -1, 833, 833},
      {10, 10, 0, 300, 200, 10, 10},  // zero width target: unchanged
      {10, 10, kNaN, 300, 200, 10, 10},
      {2, 2, 10000, 10000, 200, 4000, 4000},  // capped at 1.6e7 pixels
      {2, 2, 1e7, 0.01, 200, 16000000, 1},    // one pixel high, and still within the cap
      {1, 1, 300, 300, 200, 1, 1},            // a single pixel is never enlarged
      {3, 5, 0.5, 0.5, 72, 1, 1},
  };
  for (const Case& c : cases) {
    EmbedSize size = image_embed_size(image_of(c.w, c.h, 0), c.dw, c.dh, c.dpi);
    EXPECT_EQ(size.width, c.ew) << c.w << " over " << c.dw << " at " << c.dpi;
    EXPECT_EQ(size.height, c.eh) << c.h << " over " << c.dh << " at " << c.dpi;
  }
}

TEST(SvgImage, InvalidPixelsAreAnInternalFailure) {
  // A 2x2 image needs 16 bytes, so 15 fails, as do a zero width or height, even when the image
  // sits inside a group.
  for (ImageData bad : {image_of(2, 2, 15), image_of(0, 2, 0), image_of(2, 0, 0)}) {
    ImageNode node{bad, 0, 0, 10, 10};
    EXPECT_THROW(SvgWriter::render(page({group_of({node})}), 200), InternalFailure);
  }
  // The node runs from x 5 to 5 and y 1 to 9, giving a written width of 0 and height of 8. The
  // data URI starts with the base64 form of the PNG signature.
  ImageNode flat{image_of(2, 2, 16), 5, 1, 5, 9};  // zero width: pixels kept as they are
  std::string doc = inner(page({flat}));
  EXPECT_EQ(doc.rfind("<image x=\"5.000\" y=\"1.000\" width=\"0.000\" height=\"8.000\" "
                      "preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,iVBORw0KGgo",
                      0),
            0u)
      << doc;
}

}  // namespace
}  // namespace cv::svg
