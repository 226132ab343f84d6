// The generic drawing calls: nodes built from already converted arguments.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "core/scene.h"

namespace cv {

// Option names, matched exactly; anything unrecognised falls back (butt, round, non-zero).
LineCap parse_cap(std::string_view name);
LineJoin parse_join(std::string_view name);
FillRule parse_fill_rule(std::string_view name);
// A dash list with fewer than two entries means a solid line.
std::optional<std::vector<float>> dash_pattern(std::optional<std::vector<float>> dash);

// A group with the given transform and opacity; the circle wins over the rectangle.
Group make_group(const Affine& transform, const std::optional<std::array<double, 4>>& clip_rect,
                 float opacity, const std::optional<std::array<double, 3>>& clip_circle);

struct PathStyle {
  std::optional<Color> stroke_color;
  double stroke_width = 1.0;
  std::optional<Color> fill_color;
  bool close = false;
  std::optional<std::vector<float>> dash;
  std::string_view cap = "butt", join = "round", fill_rule = "nonzero";
};
PathNode make_path_node(const std::vector<Point>& points, const PathStyle& style);

struct DestRect {
  double x, y, w, h;
};
// x0 <= x1, y0 <= y1; a NaN comparison keeps x (respectively y).
void normalise_rect(const DestRect& r, ImageNode& node);

ImageNode make_image_node(Bytes rgba, uint32_t width, uint32_t height, const DestRect& rect,
                          bool flip_x, bool flip_y);

struct ColormappedImage {
  const double* values;
  size_t count;
  uint32_t width, height;
  double vmin, vmax;
  std::string_view norm;
  bool origin_upper, flip_x;
};
// Throws InternalFailure when values or the LUT are too short (nothing is built then).
ImageNode make_colormapped_image_node(const ColormappedImage& source, Bytes lut,
                                      const DestRect& rect);

}  // namespace cv
