#include "raster/render.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/geometry.h"
#include "parallel/parallel.h"
#include "raster/image_pixmap.h"
#include "raster/render_node.h"

namespace cv::raster {
namespace {

constexpr double kMaxRasterBytes = 4e9;
constexpr uint64_t kMinBandedPixels = 250000;
constexpr uint64_t kMinBandedWork = 400000;
constexpr uint32_t kMaxBandRows = 32;
// Group layers and clip masks held at once by the bands in flight; a page drawn whole whose
// layers would pass kBandLayersAbove is drawn in bands instead (same pixels, band-sized layers).
constexpr double kMaxLayerBytes = 4e9;
constexpr double kBandLayersAbove = 256e6;

// Bytes per surface pixel of the deepest chain of group layers (4, opacity below 1) and clip masks
// (1) a node list opens while it is drawn.
uint64_t layer_bytes_per_pixel(const std::vector<Node>& nodes) {
  uint64_t deepest = 0;
  for (const Node& node : nodes) {
    const auto* group = std::get_if<Group>(&node);
    if (!group) continue;
    const uint64_t own = (group->opacity < 1.0f ? 4 : 0) + (group->clip ? 1 : 0);
    deepest = std::max(deepest, own + layer_bytes_per_pixel(group->children));
  }
  return deepest;
}

uint32_t ceil_div(uint32_t a, uint32_t b) { return uint32_t((uint64_t(a) + b - 1) / b); }

std::string one_decimal(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

// Draws the root nodes into one band.
Status draw_band(const Scene& scene, const Surface& s, bool transparent, const Affine& base,
                 uint32_t page_rows) {
  fill_background(s, transparent);
  Canvas canvas;
  BandContext ctx{canvas, page_rows, nullptr};
  for (const Node& node : scene.nodes) {
    render_node(ctx, s, node, base, nullptr);
    if (!canvas.status) break;
  }
  return canvas.status;
}

// Draws band k of a banded render: only the root nodes the cache lists for its rows.
void draw_cached_band(const RenderCache& cache, size_t k, const Surface& s, bool transparent,
                      const Affine& base, uint32_t page_rows) {
  fill_background(s, transparent);
  Canvas canvas;
  BandContext ctx{canvas, page_rows, &cache};
  for (uint32_t i = cache.band_start[k]; i < cache.band_start[k + 1]; ++i) {
    ctx.cursor = cache.band_roots[i];
    render_node(ctx, s, *cache.order[ctx.cursor], base, nullptr);
  }
}

}  // namespace

BandPlan plan_bands(uint32_t width_px, uint32_t height_px, uint64_t work) {
  const uint32_t bands = ceil_div(height_px, kMaxBandRows);
  if (uint64_t(width_px) * height_px < kMinBandedPixels || work < kMinBandedWork || bands <= 1) {
    return {height_px, 1, false};
  }
  return {ceil_div(height_px, bands), bands, true};
}

Result<Pixmap> render_pixmap(const Scene& scene, bool transparent, double scale) {
  return render_pixmap(scene, transparent, scale, Banding::Automatic);
}

PagePixels page_pixels(const Scene& scene, double scale) {
  if (!(std::isfinite(scale) && scale > 0)) scale = 1.0;
  const auto side = [&](double points) {
    return uint32_t(std::max<int64_t>(1, round_saturate(points * scale, 1, 4294967295LL)));
  };
  return {side(scene.width), side(scene.height)};
}

Result<Pixmap> render_pixmap(const Scene& scene, bool transparent, double scale, Banding banding) {
  if (!(std::isfinite(scale) && scale > 0)) scale = 1.0;
  const auto [w, h] = page_pixels(scene, scale);
  const double bytes = double(w) * double(h) * 4.0;
  const std::string size = std::to_string(w) + " x " + std::to_string(h) + " px";
  if (bytes > kMaxRasterBytes) {
    return value_error("raster would be " + size + " (" + one_decimal(bytes / 1e9) +
                       " GB, limit 4 GB); reduce the figure size or the dpi");
  }
  if (w >= kMaxPixmapWidth) return value_error("cannot allocate a " + size + " raster");

  const Affine base = Affine::scale(scale, scale);

  BandPlan plan{h, 1, false};
  if (banding == Banding::Automatic) plan = plan_bands(w, h, scene_work(scene.nodes, base));
  // Layers are as large as the surface they are drawn on: deep stacks of them get bands.
  const double layer_bytes = double(layer_bytes_per_pixel(scene.nodes)) * w;
  if (banding == Banding::Automatic && !plan.cached && layer_bytes * h > kBandLayersAbove &&
      ceil_div(h, kMaxBandRows) > 1) {
    const uint32_t bands = ceil_div(h, kMaxBandRows);
    plan = {ceil_div(h, bands), bands, true};
  }
  const double band_layer_bytes = layer_bytes * plan.rows_per_band;
  if (band_layer_bytes > kMaxLayerBytes) {
    return memory_error("raster of " + size + " would need " + one_decimal(band_layer_bytes / 1e9) +
                        " GB for nested group layers and clips (limit 4 GB); reduce the nesting "
                        "of groups with opacity or clips, or the dpi");
  }

  Pixmap out;
  out.width = w, out.height = h;
  out.data.assign(size_t(w) * h * 4, 0);
  if (!plan.cached) {
    const Surface page{out.data.data(), w, h, 0};
    if (Status drawn = draw_band(scene, page, transparent, base, h); !drawn) {
      return drawn.failure();
    }
    return out;
  }

  RenderCache cache;
  auto built = build_render_cache(scene.nodes, base, h, int32_t(plan.rows_per_band), cache);
  if (!built) return built.failure();
  // Fonts were read while the cache was built, so band drawing cannot fail.
  // As many bands in flight as their layers allow (all of them, unless layers nest deeply).
  const size_t in_flight = band_layer_bytes > 0
                               ? std::max<size_t>(1, size_t(kMaxLayerBytes / band_layer_bytes))
                               : plan.bands;
  for (size_t first = 0; first < plan.bands; first += in_flight) {
    const size_t count = std::min<size_t>(in_flight, plan.bands - first);
    // w and h are structured bindings, captured by name (clang before 16 cannot do it implicitly).
    parallel::for_each_index(count, [&, w = w, h = h](size_t i) {
      const size_t k = first + i;
      const uint32_t top = uint32_t(k) * plan.rows_per_band;
      const uint32_t rows = std::min(plan.rows_per_band, h - top);
      const Surface band{out.data.data() + size_t(top) * w * 4, w, rows, top};
      draw_cached_band(cache, k, band, transparent, base, h);
    });
  }
  return out;
}

}  // namespace cv::raster
