// What a banded render prepares once for all bands: stamp tiles and resampled images, and the
// device geometry of paths, clips and glyphs, so that bands only rasterise their own rows.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "core/scene.h"
#include "raster/edges.h"
#include "raster/image_pixmap.h"
#include "raster/pixmap.h"
#include "raster/stamps.h"

namespace cv::raster {

struct ImageKey {
  const void* image;  // identity of the pixel buffer
  uint32_t width, height;
  bool operator==(const ImageKey&) const = default;
};

struct ImageKeyHash {
  size_t operator()(const ImageKey& k) const {
    size_t h = std::hash<const void*>()(k.image);
    h ^= (size_t(k.width) << 32 | k.height) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  }
};

// Device geometry of a path node (fill and stroke) or of a group's clip.
struct PreparedShape {
  bool has_path = false;  // the elements gave a raster path (a clip with none does not clip)
  EdgeSet fill;
  EdgeSet stroke;
};

// Stamped marks sorted by the page slabs their tiles reach, in mark order within each slab.
struct StampLayout {
  int32_t slab_rows = kDefaultSlabRows;
  std::vector<StampPlacement> placements;
  std::vector<uint32_t> slab_start;  // placements of slab s are [slab_start[s], slab_start[s+1])
};

// The geometry a band draws a node from: path fill and stroke or a group's clip, glyphs, or the
// placements of stamped marks.
struct PreparedGeometry {
  PreparedShape shape;
  std::vector<EdgeSet> glyphs;
  std::optional<StampLayout> stamps;
};

// What a band needs of one node, found by the node's position in a pre-order walk of the tree
// (bands walk the tree in the same order), with the device rows the node can touch so that bands
// skip it, or a whole group, without further work. Small paths carry no geometry: the band that
// meets one builds it (usually a single band does).
struct PreparedNode {
  const void* node = nullptr;  // identity of the node's payload, checked on use
  uint32_t subtree_end = 0;    // pre-order index just past the node and its descendants
  float top = -INFINITY, bottom = INFINITY;  // conservative device row range (page space)
  std::unique_ptr<PreparedGeometry> geometry;

  bool misses_rows(double first, double end) const { return bottom < first || top >= end; }
};

// What the resampled images a render cache keeps may hold in all; images beyond it are
// resampled by each band that draws them, so a page of many large images needs no more than this
// at once.
inline constexpr uint64_t kImageCacheBytes = uint64_t(256) << 20;

struct RenderCache {
  std::unordered_map<const MarkersNode*, StampTiles> stamps;
  std::unordered_map<ImageKey, Pixmap, ImageKeyHash> images;
  std::vector<PreparedNode> nodes;  // pre-order
  std::vector<const Node*> order;   // the node at each pre-order index
  // The root nodes each band draws (pre-order indices, in drawing order): band k's are
  // band_roots[band_start[k]] .. band_roots[band_start[k + 1] - 1].
  std::vector<uint32_t> band_start, band_roots;
};

inline ImageKey image_key(const ImageData& image, PixelSize size) {
  return {image.rgba.get(), size.width, size.height};
}

// Fills `cache` for the node list under `t` for a page of `page_rows` rows drawn in bands of
// `band_rows`; the pieces are built in parallel. Fails only on unreadable font data.
Status build_render_cache(const std::vector<Node>& nodes, const Affine& t, int64_t page_rows,
                          int32_t band_rows, RenderCache& cache);

// Shared by the cache and the uncached drawing path.
PreparedShape prepare_path(const PathNode& node, const Affine& t, const EdgeLayout& layout);
PreparedShape prepare_clip(const ClipPath& clip, const Affine& t, const EdgeLayout& layout);
// The paints of a markers node as stamping uses them.
std::optional<MarkerStroke> marker_stroke(const MarkersNode& node);
// Placements of every mark of a stamped node under `t`, binned by page slab.
StampLayout layout_stamps(const MarkersNode& node, const StampTiles& tiles, const Affine& t,
                          const EdgeLayout& layout);

}  // namespace cv::raster
