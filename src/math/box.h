// Laid-out math: boxes of drawing elements with width, ascent and depth. The baseline is y = 0,
// the left edge x = 0, y grows downwards.
#pragma once

#include <optional>
#include <vector>

#include "core/scene.h"

namespace cv::math {

// One drawing element: a glyph run with the origin (dx, dy), a filled path, or a path stroked with
// `stroke_width`. `color` is set by \textcolor and \colorbox; otherwise the caller's colour
// applies.
struct Draw {
  enum class Kind : uint8_t { Run, Fill, Stroke };
  Kind kind = Kind::Run;
  GlyphRun run;
  double dx = 0, dy = 0;
  Path path;
  double stroke_width = 0;
  std::optional<Color> color;

  static Draw glyphs(GlyphRun run, double dx = 0, double dy = 0);
  static Draw fill(Path path, std::optional<Color> color = std::nullopt);
  static Draw stroke(Path path, double width);
};

// The first or last glyph of a box, for math kerning between a nucleus and its scripts.
struct GlyphInfo {
  bool primary = false;  // from the primary math face
  uint32_t glyph = 0;
  double size = 0;
};

struct Box {
  std::vector<Draw> draws;
  std::optional<GlyphInfo> first, last;
  double width = 0;
  double ascent = 0;  // above the baseline
  double depth = 0;   // below the baseline
  double italic = 0;  // italic correction of the last glyph
};

// Collects drawing elements while boxes are placed side by side or stacked.
struct BoxBuilder {
  std::vector<Draw> draws;
  // Appends the elements of `box` moved by (dx, dy).
  void place(const Box& box, double dx, double dy);
  void fill(Path path) { draws.push_back(Draw::fill(std::move(path))); }
  void stroke(Path path, double width) { draws.push_back(Draw::stroke(std::move(path), width)); }
};

Path rect_path(double x0, double y0, double x1, double y1);
Path stroke_poly(const std::vector<Point>& points);
void translate_path(Path& path, double dx, double dy);

}  // namespace cv::math
