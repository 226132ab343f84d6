#include "raster/glyphs.h"

#include <hb.h>

#include <memory>

namespace cv::raster {
namespace {

struct HbDeleter {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
  void operator()(hb_font_t* p) const { hb_font_destroy(p); }
  void operator()(hb_draw_funcs_t* p) const { hb_draw_funcs_destroy(p); }
};
template <typename T>
using HbPtr = std::unique_ptr<T, HbDeleter>;

// Outline callbacks scale font units to the run's size.
struct PenTarget {
  GlyphPen* pen;
  float scale;
};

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
  static HbPtr<hb_draw_funcs_t> funcs(make_draw_funcs());  // immutable, shared by all threads
  return funcs.get();
}

}  // namespace

std::optional<NormalPath> GlyphPen::finish() {
  auto path = builder_.finish();
  if (path && !(path->right > path->left || path->bottom > path->top)) return std::nullopt;
  return path;
}

Result<std::vector<EdgeSet>> text_glyph_edges(const TextNode& node, const Affine& t,
                                              const EdgeLayout& layout) {
  std::vector<EdgeSet> out;
  const agg::trans_affine m = raster_affine(t);
  for (const GlyphRun& run : node.runs) {
    const Bytes* bytes = run.font.data.get();
    if (!bytes || bytes->empty()) return value_error("invalid font data");
    HbPtr<hb_blob_t> blob(hb_blob_create(reinterpret_cast<const char*>(bytes->data()),
                                         unsigned(bytes->size()), HB_MEMORY_MODE_READONLY, nullptr,
                                         nullptr));
    if (run.font.index >= hb_face_count(blob.get())) return value_error("invalid font data");
    HbPtr<hb_face_t> face(hb_face_create(blob.get(), run.font.index));
    if (hb_face_get_glyph_count(face.get()) == 0) return value_error("invalid font data");
    HbPtr<hb_font_t> font(hb_font_create(face.get()));
    const unsigned upem = hb_face_get_upem(face.get());
    hb_font_set_scale(font.get(), int(upem), int(upem));  // outlines in font units, unhinted
    PenTarget target{nullptr, run.size / float(upem)};
    for (const PositionedGlyph& g : run.glyphs) {
      GlyphPen pen(float(node.x + g.x), float(node.y + g.y));
      target.pen = &pen;
      hb_font_get_glyph_shape(font.get(), g.id, draw_funcs(), &target);
      if (auto path = pen.finish()) {
        EdgeSet set = fill_edges(*path, m, layout);
        if (set.valid) out.push_back(std::move(set));
      }
    }
  }
  return out;
}

}  // namespace cv::raster
