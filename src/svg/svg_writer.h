// One self-contained SVG document from a scene: paths stay paths, text stays text with its faces
// embedded as web fonts, markers are defined once and instanced, images are embedded as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/scene.h"

namespace cv::svg {

struct SvgWriter {
  std::string body;  // drawing elements in document order
  std::string defs;  // clip paths and marker shapes, in the order first needed
  // (face identity, family name); the identity is the address of the shared font bytes.
  std::vector<std::pair<const Bytes*, std::string>> fonts;
  uint64_t clip_count = 0;
  uint64_t marker_count = 0;
  double dpi = 200.0;
  Affine ctm;  // current group space to page; only chooses the resolution of embedded images

  // The whole document. Throws InternalFailure for an image that cannot be encoded.
  static std::string render(const Scene& scene, double dpi);

  // The family name registered for the face, or null.
  const std::string* font_family(const FontData& font) const;
};

// Registers every face the text nodes use (depth first) and writes its @font-face rule to `css`.
void collect_fonts(const std::vector<Node>& nodes, SvgWriter& writer, std::string& css);

void render_node(SvgWriter& writer, const Node& node);

// SVG path data; every number with three decimals, no trailing space.
std::string path_data(const Path& elements);
void append_path_data(std::string& out, const Path& elements);

// The pixel size an image is embedded at for a device rectangle of dw by dh points at `dpi`;
// {image width, image height} where the pixels are used unchanged.
struct EmbedSize {
  uint32_t width = 0, height = 0;
};
EmbedSize image_embed_size(const ImageData& image, double dw, double dh, double dpi);

// Appends the <image> element of an image node drawn under `writer.ctm`.
void render_image(SvgWriter& writer, const ImageNode& node);

}  // namespace cv::svg
