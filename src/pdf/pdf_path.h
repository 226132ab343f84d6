// Scene paths and strokes in the form the PDF page surface draws them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/scene.h"

namespace cv::pdf {

// A path as content-stream construction operators (m, l, c, h), in 32-bit float coordinates,
// with the bounds of every point it holds (control points included).
struct PdfPath {
  std::string ops;
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The path-builder rules of the raster renderer: a move after a move replaces it, a close after a
// close is dropped; nothing for fewer than two points or bounds that are not finite. Quadratic
// segments become the equivalent cubics, which is all PDF has.
std::optional<PdfPath> to_pdf_path(const Path& elements);

struct PdfStroke {
  Color color;
  float width = 1;
  float miter_limit = 10;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Round;
  std::vector<float> dash;  // empty: solid
};

// Nothing when the stroke cannot be written: a width that is not a positive finite 32-bit number
// (PDF would draw a zero width as the thinnest visible line, and has no negative width).
std::optional<PdfStroke> to_pdf_stroke(const Stroke& stroke);

}  // namespace cv::pdf
