// Lookup in the built-in colormap and palette registries (constant data, safe from any thread).
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "color/colorspace.h"

namespace cv::color {

using ColormapTable = std::array<Rgb8, 256>;

// The named table; a name ending in "_r" (once) gives the table of the rest reversed.
std::optional<ColormapTable> colormap_table(std::string_view name);

// Registered names in registry order: all of them, or those of the category named exactly
// "perceptually_uniform", "sequential", "diverging", "cyclic" or "miscellaneous" (any other name
// lists nothing).
std::vector<std::string_view> list_colormaps(std::optional<std::string_view> category);

std::optional<std::vector<Rgb8>> categorical_palette(std::string_view name);
std::vector<std::string_view> list_palettes();

}  // namespace cv::color
