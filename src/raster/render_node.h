// Drawing one scene node into a band.
#pragma once

#include "core/scene.h"
#include "raster/canvas.h"
#include "raster/render_cache.h"

namespace cv::raster {

// Everything a band's drawing shares: the rasteriser, the page height and the render cache (null
// in a single-band render, where geometry is built node by node).
struct BandContext {
  Canvas& canvas;
  int64_t page_rows;
  const RenderCache* cache;
  size_t cursor = 0;  // pre-order index of the next node in cache->nodes
};

// Draws `node` under the page-space transform `t` into the band surface `s` (whose row 0 is page
// row s.top), through `mask` (the band's size) when there is one. A failure is left in
// ctx.canvas.error.
void render_node(BandContext& ctx, const Surface& s, const Node& node, const Affine& t,
                 const Mask* mask);

void render_markers(BandContext& ctx, const Surface& s, const MarkersNode& node, const Affine& t,
                    const Mask* mask);

}  // namespace cv::raster
