// Glyph outlines as scene paths, for writers that draw glyphs themselves instead of text.
#pragma once

#include <cstdint>

#include "core/scene.h"
#include "text/open_face.h"

namespace cv::text {

// The outline of one glyph in font units with y pointing down (the scene's orientation), so that
// scaling by size / units-per-em and translating to the glyph origin places it. Empty for a glyph
// without contours (a space) or an id the face does not have.
Path glyph_outline(const OpenFace& face, uint32_t glyph);

}  // namespace cv::text
