// Text nodes in an SVG document.
#pragma once

#include "core/scene.h"
#include "svg/svg_writer.h"

namespace cv::svg {

// Appends a text node: as real text that a browser lays out glyph for glyph as the page was
// shaped, or, with `text_as_paths`, as glyph outlines defined once and placed with <use>.
void render_text(SvgWriter& writer, const TextNode& node);

}  // namespace cv::svg
