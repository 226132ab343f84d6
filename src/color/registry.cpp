/*
 * Reads colormaps and palettes out of the packed constant tables in colormap_data. Entries are
 * found by a linear scan over the name lists, and each table or palette is copied out as RGB
 * triples, three bytes per colour.
 */
#include "color/registry.h"

#include <algorithm>

#include "color/colormap_data.h"

namespace cv::color {

namespace {

using colormap_data::Category;

const colormap_data::ColormapEntry* find_colormap(std::string_view name) {
  for (const auto& entry : colormap_data::COLORMAPS) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

ColormapTable table_at(size_t index) {
  // Tables sit back to back, TABLE_BYTES apart, and each entry takes three consecutive bytes.
  const uint8_t* p = colormap_data::TABLES + index * colormap_data::TABLE_BYTES;
  ColormapTable table;
  for (size_t i = 0; i < table.size(); ++i) table[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  return table;
}

std::optional<Category> parse_category(std::string_view name) {
  if (name == "perceptually_uniform") return Category::PerceptuallyUniform;
  if (name == "sequential") return Category::Sequential;
  if (name == "diverging") return Category::Diverging;
  if (name == "cyclic") return Category::Cyclic;
  if (name == "miscellaneous") return Category::Miscellaneous;
  return std::nullopt;
}

}  // namespace

std::optional<ColormapTable> colormap_table(std::string_view name) {
  // An exact name is tried first, so a registered name that itself ends in "_r" is never reversed.
  // The suffix is stripped only once, so "x_r_r" looks up "x_r" exactly and is reversed a single
  // time.
  if (const auto* entry = find_colormap(name)) return table_at(entry->table);
  if (name.size() >= 2 && name.ends_with("_r")) {
    if (const auto* entry = find_colormap(name.substr(0, name.size() - 2))) {
      ColormapTable table = table_at(entry->table);
      std::reverse(table.begin(), table.end());
      return table;
    }
  }
  return std::nullopt;
}

std::vector<std::string_view> list_colormaps(std::optional<std::string_view> category) {
  std::optional<Category> wanted;
  if (category) {
    wanted = parse_category(*category);
    // A category that is given but not recognised yields an empty list rather than every name.
    if (!wanted) return {};
  }
  std::vector<std::string_view> names;
  for (const auto& entry : colormap_data::COLORMAPS) {
    if (!wanted || entry.category == *wanted) names.emplace_back(entry.name);
  }
  return names;
}

std::optional<std::vector<Rgb8>> categorical_palette(std::string_view name) {
  for (const auto& palette : colormap_data::PALETTES) {
    if (name != palette.name) continue;
    // A palette's colours start at colour index first in the shared byte array and run for count
    // colours.
    const uint8_t* p = colormap_data::PALETTE_BYTES + size_t(palette.first) * 3;
    std::vector<Rgb8> colors(palette.count);
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
    return colors;
  }
  return std::nullopt;
}

std::vector<std::string_view> list_palettes() {
  std::vector<std::string_view> names;
  for (const auto& palette : colormap_data::PALETTES) names.emplace_back(palette.name);
  return names;
}

}  // namespace cv::color
