/*
 * Pre-renders a marker shape into 64 tiles, one for each eighth-pixel phase in x and y, then
 * places and composites copies of them. build_stamp_tiles maps the shape by the linear part of the
 * transform, bounds the fill and any stroke, and draws every phase with Canvas, recording each
 * tile row's covered columns. place_stamp turns a position into the index of the matching phase
 * tile and that tile's top-left device pixel. blit_tile clips the tile to the destination and
 * composites it source-over on premultiplied pixels, optionally tinting a coverage tile and
 * scaling it by a mask.
 */
#include "raster/stamps.h"

#include <algorithm>
#include <cmath>

#include "raster/canvas.h"
#include "raster/edges.h"

namespace cv::raster {
namespace {

// Rounds to the nearest integer and saturates at the int32 limits, so the cast is always in range;
// NaN gives 0.
int32_t saturate_i32(float v) {
  if (std::isnan(v)) return 0;
  const float r = std::round(v);
  if (r <= -2147483648.0f) return INT32_MIN;
  if (r >= 2147483648.0f) return INT32_MAX;
  return int32_t(r);
}

// Same clamping as saturate_i32 but truncating, for sizes whose operands are already whole
// numbers.
int32_t saturate_i32_trunc(float v) {
  if (std::isnan(v)) return 0;
  if (v <= -2147483648.0f) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  return int32_t(v);
}

// Fraction of v in eighths, 0..7: 3.93 gives round(7.44) = 7, while 3.97 gives round(7.76) = 8,
// which wraps to 0; place_stamp's rounding then moves to the next whole pixel. A non-finite v
// gives 0.
uint32_t phase_of(float v) {
  const float p = std::round((v - std::floor(v)) * 8.0f);
  return std::isfinite(p) ? uint32_t(int32_t(p)) % 8 : 0;
}

}  // namespace

std::optional<StampTiles> build_stamp_tiles(const NormalPath& shape, std::optional<Color> fill,
                                            const std::optional<MarkerStroke>& stroke,
                                            FillRule rule, bool per_marker_colors,
                                            const Affine& t) {
  // Translation is left out here; each phase adds its own offset through dx and dy, and
  // place_stamp supplies the device position.
  const agg::trans_affine linear = raster_affine({t.a, t.b, t.c, t.d, 0, 0});
  const EdgeLayout whole;
  EdgeSet fill_set = fill_edges(shape, linear, whole);
  // An invalid fill path returns no tiles even when a stroke was requested.
  if (!fill_set.valid) return std::nullopt;
  // Bounds of the mapped shape (every point, control points too).
  float l = INFINITY, tp = INFINITY, r = -INFINITY, b = -INFINITY;
  // Control points are included, so the bounds may be larger than the drawn curve but never
  // smaller.
  for (const auto& v : shape.vertices) {
    if (!agg::is_vertex(v.cmd)) continue;
    double x = v.x, y = v.y;
    linear.transform(&x, &y);
    l = std::min(l, float(x)), r = std::max(r, float(x));
    tp = std::min(tp, float(y)), b = std::max(b, float(y));
  }
  EdgeSet stroke_set;
  if (stroke) {
    stroke_set = stroke_edges(shape, stroke->settings, linear, whole);
    // A wide outline reaches past the shape: the tile must hold it too.
    if (stroke_set.valid) {
      l = std::min(l, stroke_set.left), r = std::max(r, stroke_set.right);
      tp = std::min(tp, stroke_set.top), b = std::max(b, stroke_set.bottom);
    }
  }
  // An empty shape leaves the bounds infinite, which yields no tiles.
  if (!(std::isfinite(l) && std::isfinite(r) && std::isfinite(tp) && std::isfinite(b))) {
    return std::nullopt;
  }
  // A 1.5 pixel margin on every side keeps the antialiased edge inside the tile after the phase
  // shift of up to 7/8 pixel; l = -5.2 and r = 5.2 give x0 = -7 and tw = ceil(6.7) + 7 = 14.
  const float x0 = std::floor(l - 1.5f), y0 = std::floor(tp - 1.5f);
  const int32_t tw = saturate_i32_trunc(std::ceil(r + 1.5f) - x0);
  const int32_t th = saturate_i32_trunc(std::ceil(b + 1.5f) - y0);
  // Zero-sized tiles or tiles over kMaxTileSide (96) give no tiles, which also keeps covered
  // column indices within uint8_t.
  if (tw < 1 || tw > kMaxTileSide || th < 1 || th > kMaxTileSide) return std::nullopt;

  StampTiles tiles;
  tiles.tile_width = tw, tiles.tile_height = th;
  // At phase 0 the marker origin sits ox pixels right of the tile's left edge and oy pixels below
  // its top.
  tiles.ox = -x0, tiles.oy = -y0;
  // With per-marker colours the fill is drawn opaque white, even when fill is empty, so the tile
  // holds pure coverage for blit_tile to tint per marker.
  const std::optional<Color> fill_paint = per_marker_colors ? Color{255, 255, 255, 255} : fill;
  // Only then does the stroke get its own tiles; otherwise it is drawn over the fill in the same
  // tile.
  const bool separate_stroke = per_marker_colors && stroke;
  Canvas canvas;
  auto blank = [&] {
    Pixmap p;
    p.width = uint32_t(tw), p.height = uint32_t(th);
    p.data.assign(size_t(tw) * size_t(th) * 4, 0);
    return p;
  };
  tiles.fill.reserve(64);
  if (separate_stroke) tiles.stroke.reserve(64);
  // py is the outer loop, so push order gives index 8 * py + px, the index place_stamp computes.
  for (int py = 0; py < 8; ++py) {
    for (int px = 0; px < 8; ++px) {
      // The shape moves by the phase plus -x0 into the tile: px = 3 and x0 = -7 give dx = 7.375.
      const double dx = double(float(px) / 8 - x0), dy = double(float(py) / 8 - y0);
      Pixmap tile = blank();
      Surface s{tile.data.data(), tile.width, tile.height, 0};
      if (fill_paint) canvas.fill(s, fill_set, rule, *fill_paint, nullptr, dx, dy);
      if (stroke && stroke_set.valid) {
        if (separate_stroke) {
          Pixmap st = blank();
          Surface ss{st.data.data(), st.width, st.height, 0};
          canvas.fill(ss, stroke_set, FillRule::NonZero, stroke->color, nullptr, dx, dy);
          tiles.stroke.push_back(std::move(st));
        } else {
          canvas.fill(s, stroke_set, FillRule::NonZero, stroke->color, nullptr, dx, dy);
        }
      } else if (separate_stroke) {
        // A blank stroke tile keeps tiles.stroke at 64 entries, indexed like tiles.fill.
        tiles.stroke.push_back(blank());
      }
      tiles.fill.push_back(std::move(tile));
    }
  }
  for (const Pixmap& tile : tiles.fill) tiles.fill_rows.push_back(covered_rows(tile));
  for (const Pixmap& tile : tiles.stroke) tiles.stroke_rows.push_back(covered_rows(tile));
  return tiles;
}

// For x = 3.97 and ox = 10, the phase is 0 and px = round(-6.03) = -6; the tile's origin is at -6
// + 10 = 4.
StampPlacement place_stamp(const StampTiles& tiles, double x, double y, uint32_t mark) {
  const float X = float(x), Y = float(y);
  const uint32_t phx = phase_of(X), phy = phase_of(Y);
  StampPlacement p;
  // Subtracting the phase's eighths cancels the shift already drawn into the tile, leaving a whole
  // pixel to round.
  p.px = saturate_i32(X - tiles.ox - float(phx) * 0.125f);
  p.py = saturate_i32(Y - tiles.oy - float(phy) * 0.125f);
  p.tile = 8 * phy + phx;
  p.mark = mark;
  return p;
}

// A row with no nonzero alpha keeps begin = end = 0, so blit_rows copies none of it.
TileRows covered_rows(const Pixmap& tile) {
  TileRows rows;
  rows.begin.assign(tile.height, 0);
  rows.end.assign(tile.height, 0);
  for (uint32_t y = 0; y < tile.height; ++y) {
    const uint8_t* row = tile.data.data() + size_t(y) * tile.width * 4;
    uint32_t b = tile.width, e = 0;
    for (uint32_t x = 0; x < tile.width; ++x) {
      // e follows the last covered pixel, so a gap inside the row stays in the range.
      if (row[x * 4 + 3]) b = std::min(b, x), e = x + 1;
    }
    if (b < e) rows.begin[y] = uint8_t(b), rows.end[y] = uint8_t(e);
  }
  return rows;
}

namespace {

// v * m / 255 as stamping rounds it.
inline unsigned scale255(unsigned v, unsigned m) { return (m * v + 127) / 255; }

// Template flags remove the tint and mask branches from the pixel loop. rows must come from
// covered_rows of this same tile.
template <bool kTint, bool kMask>
void blit_rows(uint8_t* dst, uint32_t width, const Pixmap& tile, int64_t px, int64_t py, int64_t r0,
               int64_t r1, int64_t c0, int64_t c1, const uint8_t* mask, const Color* tint,
               const TileRows* rows) {
  for (int64_t row = r0; row < r1; ++row) {
    int64_t b = c0, e = c1;
    if (rows) b = std::max<int64_t>(b, rows->begin[row]), e = std::min<int64_t>(e, rows->end[row]);
    const uint8_t* src = tile.data.data() + size_t(row) * tile.width * 4;
    const size_t drow = size_t(py + row) * width;
    for (int64_t col = b; col < e; ++col) {
      const uint8_t* s = src + col * 4;
      unsigned a = s[3];
      const size_t di = drow + size_t(px + col);
      const unsigned m = kMask ? mask[di] : 255;
      if (a == 0 || m == 0) continue;
      uint8_t* d = dst + di * 4;
      unsigned r, g, bl;
      if constexpr (kTint) {
        const unsigned sa = a * tint->a;
        // sa below 128 would round to alpha 0: (127 + 127) / 255 = 0 but (128 + 127) / 255 = 1.
        if (sa < 128) continue;
        // Coverage times tint alpha, rounded: coverage 128 under an opaque tint gives (32640 +
        // 127) / 255 = 128.
        a = (sa + 127) / 255;
        r = scale255(tint->r, a), g = scale255(tint->g, a), bl = scale255(tint->b, a);
      } else {
        // An opaque, unmasked untinted pixel replaces the destination exactly.
        if (a == 255 && m == 255) {
          d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = s[3];
          continue;
        }
        r = s[0], g = s[1], bl = s[2];
      }
      // The mask scales every premultiplied channel alike, which keeps colour no larger than
      // alpha.
      if (kMask && m < 255) {
        a = scale255(a, m), r = scale255(r, m), g = scale255(g, m), bl = scale255(bl, m);
      }
      // Source-over: the destination keeps (255 - a)/255 of itself; colours are clamped to the new
      // alpha to stay premultiplied.
      const unsigned k = 255 - a;
      const unsigned oa = std::min(255u, a + scale255(d[3], k));
      d[0] = uint8_t(std::min(oa, r + scale255(d[0], k)));
      d[1] = uint8_t(std::min(oa, g + scale255(d[1], k)));
      d[2] = uint8_t(std::min(oa, bl + scale255(d[2], k)));
      d[3] = uint8_t(oa);
    }
  }
}

}  // namespace

// Clipping uses 64-bit values, so width - px cannot overflow for any int32 px; px = -3 with a
// 14-pixel tile skips columns 0..2.
void blit_tile(uint8_t* dst, uint32_t width, uint32_t height, const Pixmap& tile, int32_t px,
               int32_t py, const uint8_t* mask, const Color* tint, const TileRows* rows) {
  const int64_t tw = tile.width, th = tile.height;
  const int64_t c0 = std::max<int64_t>(0, -int64_t(px));
  const int64_t c1 = std::min<int64_t>(tw, int64_t(width) - px);
  const int64_t r0 = std::max<int64_t>(0, -int64_t(py));
  const int64_t r1 = std::min<int64_t>(th, int64_t(height) - py);
  if (c0 >= c1 || r0 >= r1) return;
  // Chooses one of the four blit_rows variants from whether tint and mask are given.
  if (tint) {
    if (mask)
      blit_rows<true, true>(dst, width, tile, px, py, r0, r1, c0, c1, mask, tint, rows);
    else
      blit_rows<true, false>(dst, width, tile, px, py, r0, r1, c0, c1, mask, tint, rows);
  } else {
    if (mask)
      blit_rows<false, true>(dst, width, tile, px, py, r0, r1, c0, c1, mask, tint, rows);
    else
      blit_rows<false, false>(dst, width, tile, px, py, r0, r1, c0, c1, mask, tint, rows);
  }
}

}  // namespace cv::raster
