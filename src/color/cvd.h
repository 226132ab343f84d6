// Colour-vision deficiency simulation and the colormap quality measures built on CAM16-UCS.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "color/colorspace.h"

namespace cv::color {

enum class CvdKind { Protanopia = 0, Deuteranopia = 1, Tritanopia = 2 };

// Exact lower-case names; anything else is not a kind.
std::optional<CvdKind> parse_cvd_kind(std::string_view name);
// The ValueError text for an unrecognised kind: the name quoted as a string literal.
std::string unknown_cvd_kind_message(std::string_view name);

// How the colour looks under the deficiency (full severity).
Rgb8 simulate(Rgb8 rgb, CvdKind kind);

// Share of a table's worst-case CAM16-UCS separation that survives the deficiency, in [0, 1]
// (NaN for an empty table). Looks at no more than 16 entries.
double cvd_safety_ratio(const std::vector<Rgb8>& table, CvdKind kind);

// Coefficient of variation of the CAM16-UCS steps between consecutive entries (0 = even steps).
double perceptual_uniformity(const std::vector<Rgb8>& table);

}  // namespace cv::color
