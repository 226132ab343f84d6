// Vertical metrics and decoration lines of a face, scaled to a size.
#pragma once

#include <cstddef>

#include "core/scene.h"

namespace cv::text {

// In points, y down: ascent above the baseline and descent below it are both positive; the
// underline offset is positive (below the baseline), the strikeout offset negative.
struct VMetrics {
  float ascent = 0, descent = 0, line_gap = 0;
  float underline_offset = 0, underline_thickness = 0;
  float strikeout_offset = 0, strikeout_thickness = 0;
};

// Unscaled values in font units, y up, as the face's tables give them.
struct RawVMetrics {
  float units_per_em = 0, ascender = 0, descender = 0, line_gap = 0;
  float underline_position = 0, underline_thickness = 0;
  float strikeout_position = 0, strikeout_thickness = 0;
};

// Reads the eight raw values; throws InternalFailure "invalid font data" for a buffer that holds no
// face.
RawVMetrics read_raw_vmetrics(const FontData& font);

// Scaled metrics over the process-wide cache of raw values (at most 64 faces; a 65th distinct
// buffer empties it first).
VMetrics font_vmetrics(const FontData& font, float size);

// How many faces the cache holds now.
size_t raw_vmetrics_cache_size();

}  // namespace cv::text
