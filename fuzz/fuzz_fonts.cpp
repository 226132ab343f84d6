// Arbitrary bytes as a font face (the host's font files are outside input): shaping, fallback,
// character maps and metrics, then a text node in that face rendered to PNG, written as SVG (the
// face embedded) and as PDF (the face subset).
// Input: flags (1 byte: face index, size choice), text length (1 byte) and text, glyph count
// (1 byte) and glyph ids (2 bytes each), then the font file.
#include <cstdint>

#include "core/result.h"
#include "input.h"
#include "pdf/pdf.h"
#include "raster/raster.h"
#include "svg/svg.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cv;
  using namespace cv::text;
  using namespace cv::raster;
  using namespace cv::svg;
  using namespace cv::pdf;
  fuzz::Input in(data, size);
  uint8_t flags = in.u8();
  Bytes text_bytes = in.bytes(in.u8());
  std::string text(text_bytes.begin(), text_bytes.end());
  std::vector<uint16_t> ids(in.u8());
  for (uint16_t& id : ids) id = in.u16();
  float font_size = flags & 2 ? 0 : flags & 4 ? 1e6f : 12;
  FontData font{share_bytes(in.bytes(in.remaining())), uint32_t(flags >> 5)};

  TextNode node;
  node.x = 2, node.y = 20;
  node.color = Color{0, 0, 0, 255};
  try {
    (void)missing_glyphs(font, text);
    (void)font_vmetrics(font, font_size);
    node.runs = shape_with_fallback(font, fallback_faces(), text, font_size);
    node.runs.push_back(shape_text(font, text, font_size));
  } catch (const InternalFailure&) {
    // "invalid font data": the entry points raise it; the glyphs below still go to the renderers.
  }
  GlyphRun raw;
  raw.font = font;
  raw.size = font_size;
  raw.text = text;
  float x = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    raw.glyphs.push_back({x, 0, 7, uint32_t(i % (text.size() + 1)), ids[i]});
    x += 7;
  }
  node.runs.push_back(std::move(raw));

  Scene scene;
  scene.width = 64, scene.height = 32;
  scene.nodes.push_back(std::move(node));
  (void)scene_to_png(scene, 72, flags & 1);
  try {
    (void)SvgWriter::render(scene, 72);
  } catch (const InternalFailure&) {
  }
  (void)scene_to_pdf(scene, flags & 1, std::nullopt, std::nullopt, 72);
  return 0;
}
