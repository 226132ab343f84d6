/*
 * Converts a glyph's outline into a scene Path by replaying HarfBuzz draw callbacks into it.
 * make_funcs builds one callback table whose five handlers each append one path element to the
 * Path passed as draw data, negating y on the way. glyph_outline builds that table once and has
 * HarfBuzz draw one glyph into a fresh Path.
 */
#include "text/glyph_outline.h"

#include <memory>

namespace cv::text {
namespace {

// The draw data is always the Path pointer that glyph_outline passes to hb_font_get_glyph_shape.
Path& target(void* data) { return *static_cast<Path*>(data); }

hb_draw_funcs_t* make_funcs() {
  hb_draw_funcs_t* f = hb_draw_funcs_create();
  hb_draw_funcs_set_move_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
        // Negating y turns the font's upward y into the scene's downward y: a point 700 units
        // above the baseline lands at y = -700.
        target(d).push_back(MoveTo{{x, -y}});
      },
      nullptr, nullptr);
  hb_draw_funcs_set_line_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
        target(d).push_back(LineTo{{x, -y}});
      },
      nullptr, nullptr);
  hb_draw_funcs_set_quadratic_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
        target(d).push_back(QuadTo{{cx, -cy}, {x, -y}});
      },
      nullptr, nullptr);
  hb_draw_funcs_set_cubic_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y,
         float x, float y, void*) {
        target(d).push_back(CurveTo{{c1x, -c1y}, {c2x, -c2y}, {x, -y}});
      },
      nullptr, nullptr);
  hb_draw_funcs_set_close_path_func(
      f, [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) { target(d).push_back(Close{}); },
      nullptr, nullptr);
  hb_draw_funcs_make_immutable(f);
  return f;
}

struct FuncsDeleter {
  void operator()(hb_draw_funcs_t* f) const { hb_draw_funcs_destroy(f); }
};

}  // namespace

Path glyph_outline(const OpenFace& face, uint32_t glyph) {
  // Immutable once made, so every thread shares one set of callbacks.
  static const std::unique_ptr<hb_draw_funcs_t, FuncsDeleter> funcs(make_funcs());
  Path path;
  hb_font_get_glyph_shape(face.font(), glyph, funcs.get(), &path);
  return path;
}

}  // namespace cv::text
