/*
 * Wraps one opened face for math layout through HarfBuzz. open reads every MATH constant up front.
 * Lookups, advances, italic corrections, kerning and variants query the font and are scaled to
 * points by scale(size). Ink boxes are memoised in a Memo shared by all copies of one opened
 * MathFont. Outlines are collected into a Path through one process-wide set of draw callbacks.
 */
#include "math/math_font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace cv::math {

namespace {

struct OutlineTarget {
  Path* path;
  double scale, dx, dy;
  // Font units with y up become points with y down, offset by (dx, dy). (100, 200) at scale 0.01
  // with offset (5, 5) lands at (6, 3).
  Point at(float x, float y) const { return {dx + x * scale, dy - y * scale}; }
};

OutlineTarget& target(void* data) { return *static_cast<OutlineTarget*>(data); }

void move_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  target(d).path->push_back(MoveTo{target(d).at(x, y)});
}
void line_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
  target(d).path->push_back(LineTo{target(d).at(x, y)});
}
void quadratic_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y,
                  void*) {
  target(d).path->push_back(QuadTo{target(d).at(cx, cy), target(d).at(x, y)});
}
void cubic_to(hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x,
              float c2y, float x, float y, void*) {
  OutlineTarget& t = target(d);
  t.path->push_back(CurveTo{t.at(c1x, c1y), t.at(c2x, c2y), t.at(x, y)});
}
void close_path(hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) {
  target(d).path->push_back(Close{});
}

// Built once on first use and made immutable. Each outline call passes its own OutlineTarget as
// the draw data.
hb_draw_funcs_t* outline_funcs() {
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, move_to, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, line_to, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, quadratic_to, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, cubic_to, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, close_path, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

// Gives nothing when the cached open fails. Without a MATH table the constants stay empty, so
// constant() answers nothing. The Memo is allocated either way, so bounds are memoised for every
// face.
std::optional<MathFont> MathFont::open(const FontData& font) {
  auto face = text::open_face_cached(font);
  if (!face) return std::nullopt;
  MathFont f;
  f.data_ = font;
  f.face_ = std::move(face);
  f.has_math_ = hb_ot_math_has_data(f.face_->face());
  f.memo_ = std::make_shared<Memo>();
  if (f.has_math_) {
    for (size_t i = 0; i < f.memo_->constants.size(); ++i) {
      f.memo_->constants[i] =
          double(hb_ot_math_get_constant(f.face_->font(), hb_ot_math_constant_t(i)));
    }
  }
  return f;
}

uint32_t MathFont::glyph(char32_t c) const {
  // The character map is checked before HarfBuzz is asked; a miss in either gives 0.
  if (!face_->cmap().maps(c)) return 0;
  hb_codepoint_t g = 0;
  return hb_font_get_nominal_glyph(face_->font(), c, &g) ? g : 0;
}

double MathFont::advance(uint32_t glyph, double size) const {
  return hb_font_get_glyph_h_advance(face_->font(), glyph) * scale(size);
}

GlyphBounds MathFont::bounds(uint32_t glyph) const {
  auto [at, added] = memo_->bounds.try_emplace(glyph);
  hb_glyph_extents_t e{};
  // HarfBuzz extents are y up with a negative height, so the top is y_bearing and the bottom is
  // y_bearing plus height. When extents cannot be read, the new entry stays all zero, and later
  // calls get that zero box too.
  if (added && hb_font_get_glyph_extents(face_->font(), glyph, &e)) {
    at->second = {double(e.x_bearing), double(e.y_bearing + e.height),
                  double(e.x_bearing + e.width), double(e.y_bearing)};
  }
  return at->second;
}

double MathFont::italic(uint32_t glyph, double size) const {
  if (!has_math_) return 0;
  return hb_ot_math_get_glyph_italics_correction(face_->font(), glyph) * scale(size);
}

double MathFont::math_kern(uint32_t glyph, KernCorner corner, double height, double size) const {
  if (!has_math_) return 0;
  double s = scale(size);
  // The height in font units, for the table's lookup. At size zero or NaN it is no number of
  // units at all (such sizes have no kerning), and past the integer range it is clamped.
  double units = height / s;
  // Example: a height of 3 points at scale 0.01 is looked up at 300 units.
  if (!std::isfinite(units)) return 0;
  units = std::clamp(units, -1e9, 1e9);
  return hb_ot_math_get_glyph_kerning(face_->font(), glyph, hb_ot_math_kern_t(corner),
                                      hb_position_t(units)) *
         s;
}

uint32_t MathFont::vertical_variant(uint32_t glyph, double size, double min_height) const {
  if (!has_math_) return glyph;
  // HarfBuzz is asked twice: once for the count, then to fill the list.
  unsigned count =
      hb_ot_math_get_glyph_variants(face_->font(), glyph, HB_DIRECTION_BTT, 0, nullptr, nullptr);
  if (count == 0) return glyph;
  std::vector<hb_ot_math_glyph_variant_t> variants(count);
  hb_ot_math_get_glyph_variants(face_->font(), glyph, HB_DIRECTION_BTT, 0, &count, variants.data());
  for (unsigned i = 0; i < count; ++i) {
    // The first listed variant tall enough wins; when none is, the last listed one is returned.
    if (variants[i].advance * scale(size) >= min_height) return variants[i].glyph;
  }
  return variants[count - 1].glyph;
}

std::optional<double> MathFont::constant(hb_ot_math_constant_t which) const {
  // Indexes past the Memo's array are treated as absent.
  if (!has_math_ || size_t(which) >= memo_->constants.size()) return std::nullopt;
  return memo_->constants[size_t(which)];
}

Path MathFont::outline(uint32_t glyph, double size, double dx, double dy) const {
  Path path;
  OutlineTarget t{&path, scale(size), dx, dy};
  hb_font_get_glyph_shape(face_->font(), glyph, outline_funcs(), &t);
  return path;
}

}  // namespace cv::math
