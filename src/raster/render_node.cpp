/*
 * Draws one scene node into a band surface; render_node dispatches on the node's type to a drawer
 * per kind. With a render cache, render_node keeps ctx.cursor in step with the cache's pre-order
 * entries, checks each entry's payload identity, skips nodes whose rows miss the band and passes
 * the prepared geometry on; without one, each drawer builds its device geometry itself through the
 * same prepare functions. Groups call render_node for their children, either straight into the
 * surface or into a transparent layer that is then composited at the group's opacity. Markers with
 * enough marks are stamped from tiles and otherwise filled mark by mark.
 */
#include "raster/render_node.h"

#include <algorithm>
#include <cmath>

#include "raster/glyphs.h"

namespace cv::raster {
namespace {

// Looks up `key` in the cache map chosen by the member pointer; gives null when there is no cache
// or no entry, so callers handle a miss as they would an uncached render.
template <typename Map, typename Key>
auto find_in(const RenderCache* cache, Map RenderCache::*map, const Key& key) -> const
    typename Map::mapped_type* {
  if (!cache) return nullptr;
  auto it = (cache->*map).find(key);
  return it == (cache->*map).end() ? nullptr : &it->second;
}

// Layout for geometry built during a band: the page's rows, with the slab rows left at their
// default.
EdgeLayout page_layout(const BandContext& ctx) { return {true, ctx.page_rows}; }

void draw_path(BandContext& ctx, const Surface& s, const PathNode& node, const Affine& t,
               const Mask* mask, const PreparedNode* prepared) {
  const PreparedShape* shape =
      prepared && prepared->geometry ? &prepared->geometry->shape : nullptr;
  PreparedShape local;
  // Small paths the cache left without geometry, and every path in a single-band render, are built
  // here for this band only; `local` holds them until the call returns.
  if (!shape) shape = &(local = prepare_path(node, t, page_layout(ctx)));
  // Edges are in page rows; dy moves page row s.top to surface row 0, e.g. a band starting at page
  // row 512 fills with dy = -512.
  const double dy = -double(s.top);
  if (node.fill) ctx.canvas.fill(s, shape->fill, node.fill_rule, *node.fill, mask, 0, dy);
  if (node.stroke) {
    // The stroke edges outline the stroke's area, so they fill non-zero whatever the path's own
    // fill rule.
    ctx.canvas.fill(s, shape->stroke, FillRule::NonZero, node.stroke->color, mask, 0, dy);
  }
}

void draw_text(BandContext& ctx, const Surface& s, const TextNode& node, const Affine& t,
               const Mask* mask, const PreparedNode* prepared) {
  const std::vector<EdgeSet>* glyphs =
      prepared && prepared->geometry ? &prepared->geometry->glyphs : nullptr;
  std::vector<EdgeSet> local;
  if (!glyphs) {
    auto built = text_glyph_edges(node, t, page_layout(ctx));
    // A font failure is left in the canvas status, which draw_group checks after each child to
    // stop drawing.
    if (!built) {
      ctx.canvas.status = built.failure();
      return;
    }
    local = std::move(built).value();
    glyphs = &local;
  }
  for (const EdgeSet& glyph : *glyphs) {
    ctx.canvas.fill(s, glyph, FillRule::NonZero, node.color, mask, 0, -double(s.top));
  }
}

// The target rows of an image drawn through `m` (pixmap pixels -> surface pixels) that a surface of
// `rows` rows can sample, with a row of margin for the sampler's rounding.
RowWindow band_image_rows(const Affine& m, PixelSize size, uint32_t rows) {
  const RowWindow all{0, size.height};
  // The surface y barely depends on the pixmap row when d is near zero, so any row may be sampled
  // and the whole height is kept.
  if (!(std::fabs(m.d) > 1e-9)) return all;
  // Edge pixels sample a little outside the image: two device pixels along its rows.
  const double du = 2 / std::max(std::hypot(m.a, m.b), 1e-9);
  double lo = INFINITY, hi = -INFINITY;
  for (double u : {-du, double(size.width) + du}) {
    for (double y : {-1.0, double(rows) + 1.0}) {
      // Solves the surface y of m for the pixmap row v; v is linear in u and y, so its extremes
      // over the widened rectangle lie at these four corners.
      const double v = (y - m.f - m.b * u) / m.d;
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
  }
  if (!(std::isfinite(lo) && std::isfinite(hi))) return all;
  // One extra row each side, clamped to the image: lo = 10.3 and hi = 20.6 give rows [9, 22).
  const double first = std::clamp(std::floor(lo) - 1, 0.0, double(size.height));
  const double end = std::clamp(std::ceil(hi) + 1, 0.0, double(size.height));
  return {uint32_t(first), uint32_t(end)};
}

void draw_image(BandContext& ctx, const Surface& s, const ImageNode& node, const Affine& t,
                const Mask* mask) {
  const PixelSize size = image_target_size(node, t);
  const double dw = node.x1 - node.x0, dh = node.y1 - node.y0;
  // m maps pixmap pixels onto the image's page rectangle; subtracting s.top next makes it land in
  // surface rows.
  Affine m = t.then_inner(Affine::translate(node.x0, node.y0))
                 .then_inner(Affine::scale(dw / size.width, dh / size.height));
  m.f -= double(s.top);
  const agg::trans_affine whole = raster_affine(m);
  const Pixmap* pixmap = find_in(ctx.cache, &RenderCache::images, image_key(node.image, size));
  // Images the cache kept are drawn from their whole resampled pixmap.
  if (pixmap) return ctx.canvas.draw_pixmap(s, *pixmap, whole, mask);
  // A banded render keeps only some images whole (its cache has a budget); the others are made per
  // band, only the rows the band can sample; edges and samples stay those of the whole image.
  const RowWindow rows = ctx.cache ? band_image_rows(m, size, s.rows) : RowWindow{0, size.height};
  const std::optional<Pixmap> window = image_pixmap_rows(node.image, size.width, size.height, rows);
  if (!window) return;
  // The window's first row and the image's full height go along so the transform of the whole
  // image still applies to the window.
  ctx.canvas.draw_pixmap(s, *window, whole, mask, {rows.first, size.height});
}

void draw_group(BandContext& ctx, const Surface& s, const Group& group, const Affine& t,
                const Mask* mask, const PreparedNode* prepared) {
  const Affine inner = t.then_inner(group.transform);
  // `clipped` must outlive the children's drawing, since `mask` points at it from here on.
  Mask clipped;
  if (group.clip) {
    const PreparedShape* clip =
        prepared && prepared->geometry ? &prepared->geometry->shape : nullptr;
    PreparedShape local;
    if (!clip) clip = &(local = prepare_clip(*group.clip, inner, page_layout(ctx)));
    // A clip that gave no raster path leaves the mask as it was, so it does not clip.
    if (clip->has_path) {
      clipped = ctx.canvas.clip_mask(s, clip->fill, group.clip->fill_rule, mask);
      mask = &clipped;
    }
  }
  // A NaN opacity is drawn as opaque.
  const float opacity = std::isnan(group.opacity) ? 1.0f : group.opacity;
  if (opacity < 1.0f) {
    // A translucent group draws nothing on a surface as wide as the pixmap limit or wider.
    if (s.width >= kMaxPixmapWidth) return;
    // The layer starts fully transparent with the surface's size and page top, so the children's
    // rows and the mask line up with it.
    Bytes pixels(size_t(s.width) * s.rows * 4, 0);
    const Surface layer{pixels.data(), s.width, s.rows, s.top};
    for (const Node& child : group.children) {
      render_node(ctx, layer, child, inner, mask);
      // On a failure the layer is not composited.
      if (!ctx.canvas.status) return;
    }
    composite_layer(s, layer, opacity);
    return;
  }
  for (const Node& child : group.children) {
    render_node(ctx, s, child, inner, mask);
    if (!ctx.canvas.status) return;
  }
}

// Marks one by one through the rasteriser: few marks, or shapes too large for tiles.
void markers_path_by_path(BandContext& ctx, const Surface& s, const MarkersNode& node,
                          const NormalPath& shape, const Affine& t, const Mask* mask) {
  // Edges are built once, in the mark's own frame under the linear part of `t` only; each mark's
  // page offset is passed to fill as x and y.
  const agg::trans_affine linear = raster_affine({t.a, t.b, t.c, t.d, 0, 0});
  const EdgeLayout whole;
  const EdgeSet fill = fill_edges(shape, linear, whole);
  EdgeSet stroke;
  if (node.stroke) stroke = stroke_edges(shape, to_raster_stroke(*node.stroke), linear, whole);
  const size_t n = node.mark_count();
  for (size_t i = 0; i < n; ++i) {
    const Point p = node.positions[i];
    // Offsets are rounded to float precision before the band's top is taken off.
    const double x = float(t.a * p.x + t.c * p.y + t.e);
    const double y = double(float(t.b * p.x + t.d * p.y + t.f)) - double(s.top);
    // Per-mark colors replace the fill; with neither, no fill is drawn but the stroke still is.
    const std::optional<Color> color = node.colors ? std::optional((*node.colors)[i]) : node.fill;
    if (color) ctx.canvas.fill(s, fill, node.fill_rule, *color, mask, x, y);
    if (node.stroke) ctx.canvas.fill(s, stroke, FillRule::NonZero, node.stroke->color, mask, x, y);
  }
}

void stamp(const Surface& s, const MarkersNode& node, const StampTiles& tiles,
           const StampPlacement& p, int64_t view_top, uint32_t view_rows, const Mask* mask) {
  // The view starts at page row view_top; dst, the mask row and py are all made relative to it, so
  // blit_tile draws only within its view_rows rows.
  uint8_t* dst = s.pixels + size_t(view_top - s.top) * s.width * 4;
  const uint8_t* m = mask ? mask->data() + size_t(view_top - s.top) * s.width : nullptr;
  const int32_t py = int32_t(int64_t(p.py) - view_top);
  const Color* tint = node.colors ? &(*node.colors)[p.mark] : nullptr;
  blit_tile(dst, s.width, view_rows, tiles.fill[p.tile], p.px, py, m, tint,
            &tiles.fill_rows[p.tile]);
  if (!tiles.stroke.empty())
    blit_tile(dst, s.width, view_rows, tiles.stroke[p.tile], p.px, py, m, nullptr,
              &tiles.stroke_rows[p.tile]);
}

void draw_markers(BandContext& ctx, const Surface& s, const MarkersNode& node, const Affine& t,
                  const Mask* mask, const PreparedNode* prepared) {
  auto shape = normalize_path(node.path);
  if (!shape) return;
  if (node.mark_count() >= kMinStampedMarkers) {
    if (ctx.cache) {
      const StampTiles* tiles = find_in(ctx.cache, &RenderCache::stamps, &node);
      const StampLayout* layout = prepared && prepared->geometry && prepared->geometry->stamps
                                      ? &*prepared->geometry->stamps
                                      : nullptr;
      // Without both tiles and a layout, the node falls through to being drawn mark by mark.
      if (tiles && layout) {
        // Slab by slab, each stamp clipped to the rows this band shares with the slab.
        const int64_t end = s.top + s.rows;
        const int64_t slabs = int64_t(layout->slab_start.size()) - 1;
        const int64_t rows = layout->slab_rows;
        // Slabs from the one holding s.top to the band's end, each cut to the rows it shares with
        // the band: with 64-row slabs and a band of rows [100, 228) the views are [100, 128),
        // [128, 192) and [192, 228). A stamp listed in two slabs draws only its rows of each, so
        // none is drawn twice.
        for (int64_t k = std::max<int64_t>(0, s.top / rows); k < slabs && k * rows < end; ++k) {
          const int64_t r0 = std::max(k * rows, s.top), r1 = std::min((k + 1) * rows, end);
          for (uint32_t i = layout->slab_start[k]; i < layout->slab_start[k + 1]; ++i) {
            stamp(s, node, *tiles, layout->placements[i], r0, uint32_t(r1 - r0), mask);
          }
        }
        return;
      }
    } else if (auto tiles = build_stamp_tiles(*shape, node.fill, marker_stroke(node),
                                              node.fill_rule, node.colors.has_value(), t)) {
      const size_t n = node.mark_count();
      for (size_t i = 0; i < n; ++i) {
        const Point p = node.positions[i];
        stamp(s, node, *tiles,
              place_stamp(*tiles, t.a * p.x + t.c * p.y + t.e, t.b * p.x + t.d * p.y + t.f,
                          uint32_t(i)),
              s.top, s.rows, mask);
      }
      return;
    }
  }
  markers_path_by_path(ctx, s, node, *shape, t, mask);
}

}  // namespace

void render_markers(BandContext& ctx, const Surface& s, const MarkersNode& node, const Affine& t,
                    const Mask* mask) {
  // With no prepared node, a cached render finds no stamp layout and draws the marks one by one.
  draw_markers(ctx, s, node, t, mask, nullptr);
}

void render_node(BandContext& ctx, const Surface& s, const Node& node, const Affine& t,
                 const Mask* mask) {
  const PreparedNode* prepared = nullptr;
  if (ctx.cache) {
    // Bands walk the tree in the order the cache was built in.
    const size_t index = ctx.cursor;
    const void* payload = std::visit([](const auto& v) -> const void* { return &v; },
                                     static_cast<const Node::variant&>(node));
    // The band's walk must meet the nodes in the order the cache was built in; any other node
    // means the two no longer match.
    if (index >= ctx.cache->nodes.size() || ctx.cache->nodes[index].node != payload) {
      fail_internal("render cache out of step with the scene");
    }
    prepared = &ctx.cache->nodes[index];
    // Set past the whole subtree first, so a node that misses the band skips its descendants too.
    ctx.cursor = prepared->subtree_end;
    if (prepared->misses_rows(double(s.top), double(s.top) + s.rows)) return;
    // A node that is drawn moves on to its first child, so a group's children are matched in turn.
    ctx.cursor = index + 1;
  }
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PathNode>) draw_path(ctx, s, v, t, mask, prepared);
        if constexpr (std::is_same_v<T, TextNode>) draw_text(ctx, s, v, t, mask, prepared);
        if constexpr (std::is_same_v<T, ImageNode>) draw_image(ctx, s, v, t, mask);
        if constexpr (std::is_same_v<T, MarkersNode>) draw_markers(ctx, s, v, t, mask, prepared);
        if constexpr (std::is_same_v<T, Group>) draw_group(ctx, s, v, t, mask, prepared);
      },
      static_cast<const Node::variant&>(node));
  // After drawing, the cursor moves past the subtree, which also covers children a group left
  // undrawn after a failure or on a too-wide surface.
  if (prepared) ctx.cursor = prepared->subtree_end;
}

}  // namespace cv::raster
