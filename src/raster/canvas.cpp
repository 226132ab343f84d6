/*
 * Draws into one band of a page with AGG. fill and draw_pixmap get a renderer from with_renderer,
 * either plain or through an 8-bit coverage mask, and pass rasterize a callback that renders the
 * scanlines. clip_mask instead renders into a gray buffer and then intersects it with a parent
 * mask. rasterize feeds edges into the Canvas's single reused rasteriser, all at once or slab by
 * slab for binned sets, clipping each pass to the band rows that slab covers. All pixels are
 * premultiplied RGBA8, so colours are premultiplied before drawing and layers blend as
 * premultiplied source-over.
 */
#include "raster/canvas.h"

#include <agg_alpha_mask_u8.h>
#include <agg_image_accessors.h>
#include <agg_pixfmt_amask_adaptor.h>
#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cv::raster {
namespace {

using PixFmt = agg::pixfmt_rgba32_pre;
using MaskedPixFmt = agg::pixfmt_amask_adaptor<PixFmt, agg::alpha_mask_gray8>;

// Cell storage cap of the rasteriser, in blocks of 4096 cells. A pass covers at most one slab of
// rows, so this only matters for extremely dense geometry; AGG drops cells beyond it.
constexpr unsigned kCellBlockLimit = 8192;

// The _pre pixel format expects premultiplied colour; for example (255, 0, 0, 128) becomes about
// (128, 0, 0, 128).
agg::rgba8 premultiplied(Color c) {
  agg::rgba8 v(c.r, c.g, c.b, c.a);
  v.premultiply();
  return v;
}

// Runs `draw(renderer_base&)` on the surface, through the mask when there is one.
template <typename Draw>
void with_renderer(const Surface& s, const Mask* mask, Draw&& draw) {
  // The stride is width * 4 bytes: rows are packed at four bytes per pixel with no padding.
  agg::rendering_buffer buf(s.pixels, s.width, s.rows, int(s.width) * 4);
  PixFmt pf(buf);
  if (!mask) {
    agg::renderer_base<PixFmt> rb(pf);
    draw(rb);
    return;
  }
  // The mask is one byte per surface pixel with the same width and rows. The cast exists only
  // because AGG's buffer takes a non-const pointer.
  agg::rendering_buffer mbuf(const_cast<uint8_t*>(mask->data()), s.width, s.rows, int(s.width));
  agg::alpha_mask_gray8 amask(mbuf);
  MaskedPixFmt mpf(pf, amask);
  agg::renderer_base<MaskedPixFmt> rb(mpf);
  draw(rb);
}

}  // namespace

Canvas::Canvas() : ras_(kCellBlockLimit) {}

template <typename Render>
void Canvas::rasterize(const Surface& s, const EdgeSet& set, FillRule rule, double dx, double dy,
                       Render&& render) {
  if (!set.valid || s.rows == 0 || s.width == 0) return;
  ras_.filling_rule(rule == FillRule::EvenOdd ? agg::fill_even_odd : agg::fill_non_zero);
  // reset clears the previous pass's cells. clip_box limits painting to surface rows r0 to r1, so
  // consecutive slab passes do not overlap.
  auto pass = [&](std::span<const Edge> edges, double r0, double r1) {
    if (edges.empty()) return;
    ras_.reset();
    ras_.clip_box(0, r0, double(s.width), r1);
    for (const Edge& e : edges) ras_.edge_d(e.x0 + dx, e.y0 + dy, e.x1 + dx, e.y1 + dy);
    // rewind_scanlines is false when no cells were produced, in which case nothing is rendered.
    if (ras_.rewind_scanlines()) render();
  };
  // Whole set: skip when it misses the surface's rows.
  if (!set.binned()) {
    // Edges are in page space and dy shifts them into surface rows, so a set lying wholly above or
    // below the surface is skipped.
    if (double(set.bottom) + dy < 0 || double(set.top) + dy >= double(s.rows)) return;
    pass(set.edges, 0, double(s.rows));
    return;
  }
  // Binned page geometry: one pass per slab that overlaps the surface.
  const int64_t page_first = int64_t(std::floor(-dy)), page_end = page_first + s.rows;
  const int64_t rows = set.slab_rows;
  // For example, dy = -256 and 100 surface rows give page rows 256 to 355. With 128-row slabs,
  // slab0 = 2 and slab1 = 355 / 128 = 2, both still bounded by the set's own slabs. Slab 2's pass
  // then runs from page row 256 to 356, which is surface rows 0 to 100.
  const int64_t slab0 = std::max<int64_t>(page_first / rows, set.first_slab);
  const int64_t slab1 =
      std::min<int64_t>((page_end - 1) / rows, set.first_slab + set.slab_count() - 1);
  for (int64_t sl = slab0; sl <= slab1; ++sl) {
    const int64_t r0 = std::max(sl * rows, page_first), r1 = std::min((sl + 1) * rows, page_end);
    pass(set.slab(int32_t(sl)), double(r0 - page_first), double(r1 - page_first));
  }
}

void Canvas::fill(const Surface& s, const EdgeSet& set, FillRule rule, Color color,
                  const Mask* mask, double dx, double dy) {
  // Partial coverage scales alpha: alpha 200 at coverage 0.5 becomes 100. A result of 0 returns
  // before any renderer is built.
  if (set.coverage < 1.0f) color.a = uint8_t(std::lround(color.a * set.coverage));
  if (color.a == 0 || !set.valid) return;
  if (double(set.bottom) + dy < 0 || double(set.top) + dy >= double(s.rows)) return;
  const agg::rgba8 c = premultiplied(color);
  with_renderer(s, mask, [&](auto& rb) {
    rasterize(s, set, rule, dx, dy, [&] { agg::render_scanlines_aa_solid(ras_, sl_, rb, c); });
  });
}

void Canvas::draw_pixmap(const Surface& s, const Pixmap& image, const agg::trans_affine& m,
                         const Mask* mask, PixmapRows rows) {
  if (image.width == 0 || image.height == 0) return;
  // When the pixmap is whole, the window is the full image, so full_rows is image.height.
  const double full_rows = rows.full_height ? rows.full_height : image.height;
  // The translation runs first, then m, so inverse maps a window pixel to its row in the whole
  // pixmap and then to the surface. Inverted, it maps surface points back to window rows; with
  // first = 100, a point at whole-image row 150 samples window row 50.
  agg::trans_affine inverse = agg::trans_affine_translation(0, rows.first);
  inverse.multiply(m);
  // A singular or overflowing placement draws nothing: AGG's span interpolation would turn the
  // non-finite inverse into undefined integer conversions.
  const double det = inverse.determinant();
  if (!std::isfinite(det) || std::fabs(det) < 1e-300) return;
  inverse.invert();
  for (double v : {inverse.sx, inverse.shy, inverse.shx, inverse.sy, inverse.tx, inverse.ty}) {
    if (!std::isfinite(v)) return;
  }
  // The whole image rectangle's outline in surface space (a window of rows leaves the edges
  // exactly where the whole image has them).
  double xs[4] = {0, double(image.width), double(image.width), 0};
  // The outline spans full_rows rather than the window height, so a window is clipped exactly
  // where the whole image ends.
  double ys[4] = {0, 0, full_rows, full_rows};
  EdgeSet quad;
  for (int i = 0; i < 4; ++i) m.transform(&xs[i], &ys[i]);
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    if (!(std::isfinite(float(xs[i])) && std::isfinite(float(ys[i])))) return;  // edges are float
    // Horizontal edges add no coverage under scanline filling, so they are dropped.
    if (float(ys[i]) != float(ys[j]))
      quad.edges.push_back({float(xs[i]), float(ys[i]), float(xs[j]), float(ys[j])});
  }
  // All four corners on one row means a zero-height placement, which draws nothing.
  if (quad.edges.empty()) return;
  quad.valid = true;
  quad.top = float(std::min({ys[0], ys[1], ys[2], ys[3]}));
  quad.bottom = float(std::max({ys[0], ys[1], ys[2], ys[3]}));

  agg::rendering_buffer src_buf(const_cast<uint8_t*>(image.data.data()), image.width, image.height,
                                int(image.width) * 4);
  PixFmt src(src_buf);
  using Accessor = agg::image_accessor_clone<PixFmt>;
  using Interpolator = agg::span_interpolator_linear<>;
  Accessor accessor(src);
  Interpolator interpolator(inverse);
  agg::span_image_filter_rgba_nn<Accessor, Interpolator> spans(accessor, interpolator);
  agg::span_allocator<agg::rgba8> alloc;
  // The quad is already in surface coordinates, so it goes through unbinned with no offset.
  with_renderer(s, mask, [&](auto& rb) {
    rasterize(s, quad, FillRule::NonZero, 0, 0,
              [&] { agg::render_scanlines_aa(ras_, sl_, rb, alloc, spans); });
  });
}

Mask Canvas::clip_mask(const Surface& s, const EdgeSet& set, FillRule rule, const Mask* parent) {
  Mask mask(size_t(s.width) * s.rows, 0);
  agg::rendering_buffer buf(mask.data(), s.width, s.rows, int(s.width));
  agg::pixfmt_gray8 pf(buf);
  agg::renderer_base<agg::pixfmt_gray8> rb(pf);
  // A -s.top offset maps page row s.top to mask row 0. The mask starts at zero, so anything
  // outside the set stays uncovered.
  rasterize(s, set, rule, 0, double(-s.top),
            [&] { agg::render_scanlines_aa_solid(ras_, sl_, rb, agg::gray8(255)); });
  if (parent) {
    for (size_t i = 0; i < mask.size(); ++i) {
      unsigned x = unsigned((*parent)[i]) * mask[i];
      // For example, 255 * 255 gives 255 and 128 * 255 gives 128; this is the product divided by
      // 255 with rounding.
      mask[i] = uint8_t((x + 128 + ((x + 128) >> 8)) >> 8);  // rounded product / 255
    }
  }
  return mask;
}

void composite_layer(const Surface& dst, const Surface& layer, float opacity) {
  // An opacity of 0.5 becomes a cover of 128 (lround of 127.5). A cover of 0 leaves dst untouched.
  const unsigned cover = unsigned(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
  if (cover == 0) return;
  agg::rendering_buffer lbuf(layer.pixels, layer.width, layer.rows, int(layer.width) * 4);
  PixFmt lpf(lbuf);
  agg::rendering_buffer dbuf(dst.pixels, dst.width, dst.rows, int(dst.width) * 4);
  PixFmt dpf(dbuf);
  agg::renderer_base<PixFmt> rb(dpf);
  // A null rectangle blends the whole layer at offset (0, 0), with every layer pixel scaled by the
  // cover.
  rb.blend_from(lpf, nullptr, 0, 0, agg::int8u(cover));
}

void fill_background(const Surface& s, bool transparent) {
  const size_t bytes = size_t(s.width) * s.rows * 4;
  // Byte 0 everywhere is transparent and byte 255 everywhere is opaque white; both are valid
  // premultiplied pixels.
  std::memset(s.pixels, transparent ? 0 : 255, bytes);
}

}  // namespace cv::raster
