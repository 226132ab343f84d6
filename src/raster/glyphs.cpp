/*
 * Turns each glyph of a text node into its own filled edge set in device space. One immutable set
 * of HarfBuzz draw callbacks is built once and shared. It passes each outline call through a
 * PenTarget to a GlyphPen, scaling font units by the run size over units per em. The pen moves
 * each point to the glyph's origin and flips y. fill_edges then maps the finished path through the
 * node's transform. Glyphs that yield no path or an invalid edge set are skipped, so the output
 * can hold fewer sets than there are glyphs.
 */
#include "raster/glyphs.h"

#include <hb.h>

#include <memory>

#include "text/text.h"

namespace cv::raster {
namespace {

struct DrawFuncsDeleter {
  void operator()(hb_draw_funcs_t* p) const { hb_draw_funcs_destroy(p); }
};

// Outline callbacks scale font units to the run's size.
struct PenTarget {
  // Reassigned before each glyph's shape call, so one target serves a whole run.
  GlyphPen* pen;
  // Font units to size: for size 12 and 1000 units per em it is 0.012, so an x of 500 becomes 6.
  float scale;
};

// Each callback reads its draw data as a PenTarget, so every hb_font_get_glyph_shape call using
// these functions must pass one.
hb_draw_funcs_t* make_draw_funcs() {
  hb_draw_funcs_t* f = hb_draw_funcs_create();
  hb_draw_funcs_set_move_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
        auto* t = static_cast<PenTarget*>(d);
        t->pen->move_to(x * t->scale, y * t->scale);
      },
      nullptr, nullptr);
  hb_draw_funcs_set_line_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float x, float y, void*) {
        auto* t = static_cast<PenTarget*>(d);
        t->pen->line_to(x * t->scale, y * t->scale);
      },
      nullptr, nullptr);
  hb_draw_funcs_set_quadratic_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
        auto* t = static_cast<PenTarget*>(d);
        const float s = t->scale;
        t->pen->quad_to(cx * s, cy * s, x * s, y * s);
      },
      nullptr, nullptr);
  hb_draw_funcs_set_cubic_to_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y,
         float x, float y, void*) {
        auto* t = static_cast<PenTarget*>(d);
        const float s = t->scale;
        t->pen->cubic_to(c1x * s, c1y * s, c2x * s, c2y * s, x * s, y * s);
      },
      nullptr, nullptr);
  hb_draw_funcs_set_close_path_func(
      f,
      [](hb_draw_funcs_t*, void* d, hb_draw_state_t*, void*) {
        static_cast<PenTarget*>(d)->pen->close();
      },
      nullptr, nullptr);
  hb_draw_funcs_make_immutable(f);
  return f;
}

hb_draw_funcs_t* draw_funcs() {
  // Immutable, shared by all threads.
  static std::unique_ptr<hb_draw_funcs_t, DrawFuncsDeleter> funcs(make_draw_funcs());
  return funcs.get();
}

}  // namespace

std::optional<NormalPath> GlyphPen::finish() {
  auto path = builder_.finish();
  // Drops a path only when its width and its height are both not positive; a zero-width vertical
  // stroke still has height and is kept.
  if (path && !(path->right > path->left || path->bottom > path->top)) return std::nullopt;
  return path;
}

Result<std::vector<EdgeSet>> text_glyph_edges(const TextNode& node, const Affine& t,
                                              const EdgeLayout& layout) {
  std::vector<EdgeSet> out;
  const agg::trans_affine m = raster_affine(t);
  for (const GlyphRun& run : node.runs) {
    // Bands and frames draw the same few faces over and over: each thread keeps them open.
    const auto face = text::open_face_cached(run.font);
    // Returns at once, discarding the glyph sets already built from earlier runs.
    if (!face) return value_error("invalid font data");
    hb_font_t* font = face->font();  // scaled to units per em: outlines in font units, unhinted
    const unsigned upem = face->upem();
    PenTarget target{nullptr, run.size / float(upem)};
    for (const PositionedGlyph& g : run.glyphs) {
      // Origin in scene units; the transform is applied later, inside fill_edges.
      GlyphPen pen(float(node.x + g.x), float(node.y + g.y));
      target.pen = &pen;
      hb_font_get_glyph_shape(font, g.id, draw_funcs(), &target);
      if (auto path = pen.finish()) {
        EdgeSet set = fill_edges(*path, m, layout);
        if (set.valid) out.push_back(std::move(set));
      }
    }
  }
  return out;
}

}  // namespace cv::raster
