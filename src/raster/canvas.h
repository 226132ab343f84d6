// Drawing into one band: AGG rasterisation of edge sets, images, coverage masks and layers.
#pragma once

#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_u.h>
#include <agg_trans_affine.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/result.h"
#include "core/scene.h"
#include "raster/edges.h"
#include "raster/pixmap.h"

namespace cv::raster {

// A band's pixels (or a layer of the band's size): `rows` rows of `width` premultiplied RGBA8
// pixels; row 0 is page row `top`.
struct Surface {
  uint8_t* pixels = nullptr;
  uint32_t width = 0, rows = 0;
  int64_t top = 0;
};

// 8-bit coverage of a band, width * rows bytes.
using Mask = std::vector<uint8_t>;

// A pixmap given as a window of rows: rows [first, first + height) of one full_height rows high
// (0: the pixmap is whole).
struct PixmapRows {
  uint32_t first = 0, full_height = 0;
};

// The rasteriser state of one band task, reused for every shape it draws.
class Canvas {
 public:
  Canvas();

  // Fills an edge set. Edges are in page space offset by (dx, dy) into the surface; binned sets
  // are drawn slab by slab, each pass clipped to its rows.
  void fill(const Surface& s, const EdgeSet& set, FillRule rule, Color color, const Mask* mask,
            double dx, double dy);
  // Draws a premultiplied pixmap through `m` (pixmap pixels -> surface pixels), nearest neighbour.
  // `image` may hold only some rows of the pixmap `m` places (see PixmapRows).
  void draw_pixmap(const Surface& s, const Pixmap& image, const agg::trans_affine& m,
                   const Mask* mask, PixmapRows rows = {});
  // Coverage of an edge set (page space, surface rows) as a new mask, intersected with `parent`.
  Mask clip_mask(const Surface& s, const EdgeSet& set, FillRule rule, const Mask* parent);

  // The first failure met while drawing (unreadable font data); drawing stops once it is set.
  Status status;

 private:
  using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;
  template <typename Render>
  void rasterize(const Surface& s, const EdgeSet& set, FillRule rule, double dx, double dy,
                 Render&& render);

  Rasterizer ras_;
  agg::scanline_u8 sl_;
};

// Source-over of a layer onto a surface of the same size at `opacity` (0..1).
void composite_layer(const Surface& dst, const Surface& layer, float opacity);

// Premultiplied background fill of a surface.
void fill_background(const Surface& s, bool transparent);

}  // namespace cv::raster
