#include "raster/render_cache.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "parallel/parallel.h"
#include "raster/bucket.h"
#include "raster/glyphs.h"

namespace cv::raster {

PreparedShape prepare_path(const PathNode& node, const Affine& t, const EdgeLayout& layout) {
  PreparedShape out;
  auto path = normalize_path(node.path);
  if (!path) return out;
  out.has_path = true;
  const agg::trans_affine m = raster_affine(t);
  if (node.fill) out.fill = fill_edges(*path, m, layout);
  if (node.stroke) out.stroke = stroke_edges(*path, to_raster_stroke(*node.stroke), m, layout);
  return out;
}

PreparedShape prepare_clip(const ClipPath& clip, const Affine& t, const EdgeLayout& layout) {
  PreparedShape out;
  auto path = normalize_path(clip.path);
  if (!path) return out;
  out.has_path = true;
  out.fill = fill_edges(*path, raster_affine(t), layout);
  return out;
}

std::optional<MarkerStroke> marker_stroke(const MarkersNode& node) {
  if (!node.stroke) return std::nullopt;
  return MarkerStroke{node.stroke->color, to_raster_stroke(*node.stroke)};
}

StampLayout layout_stamps(const MarkersNode& node, const StampTiles& tiles, const Affine& t,
                          const EdgeLayout& layout) {
  StampLayout out;
  const int64_t page_rows = layout.page_rows, rows = std::max<int32_t>(1, layout.slab_rows);
  out.slab_rows = int32_t(rows);
  const size_t n = node.mark_count();
  std::vector<StampPlacement> all;
  all.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Point p = node.positions[i];
    StampPlacement s =
        place_stamp(tiles, t.a * p.x + t.c * p.y + t.e, t.b * p.x + t.d * p.y + t.f, uint32_t(i));
    if (int64_t(s.py) + tiles.tile_height <= 0 || s.py >= page_rows) continue;
    all.push_back(s);
  }
  const int64_t slabs = (page_rows + rows - 1) / rows;
  auto range = [&](const StampPlacement& s) {
    const int64_t a = std::max<int64_t>(s.py, 0) / rows;
    const int64_t b =
        std::min<int64_t>(int64_t(s.py) + tiles.tile_height - 1, page_rows - 1) / rows;
    return std::pair{a, b};
  };
  scatter_into_buckets<StampPlacement>(
      size_t(slabs),
      [&](auto&& visit) {
        for (const auto& s : all) {
          auto [a, b] = range(s);
          visit(s, a, b);
        }
      },
      out.slab_start, out.placements);
  return out;
}

namespace {

size_t count_nodes(const std::vector<Node>& nodes) {
  size_t n = nodes.size();
  for (const Node& node : nodes) {
    if (const auto* group = std::get_if<Group>(&node)) n += count_nodes(group->children);
  }
  return n;
}

// Pre-order entries for the tree, with the node and the transform it is drawn under.
void collect(const std::vector<Node>& nodes, const Affine& t, RenderCache& cache,
             std::vector<Affine>& transforms) {
  for (const Node& node : nodes) {
    const size_t index = cache.nodes.size();
    cache.nodes.emplace_back();
    cache.nodes[index].node = std::visit([](const auto& v) -> const void* { return &v; },
                                         static_cast<const Node::variant&>(node));
    cache.order.push_back(&node);
    transforms.push_back(t);
    if (const auto* group = std::get_if<Group>(&node)) {
      collect(group->children, t.then_inner(group->transform), cache, transforms);
    }
    cache.nodes[index].subtree_end = uint32_t(cache.nodes.size());
  }
}

// What a node's preparation yields besides its PreparedNode; only images, stamped markers and
// unreadable text have any, so most nodes carry none.
struct Extra {
  Status status;
  std::optional<Pixmap> image;
  PixelSize size;
  std::optional<StampTiles> tiles;
};

void widen(PreparedNode& p, const EdgeSet& set) {
  if (!set.valid) return;
  p.top = std::min(p.top, set.top), p.bottom = std::max(p.bottom, set.bottom);
}

constexpr size_t kLazyPathElements = 16;

// Conservative device rows of a path node from its points, widened by what its stroke can add
// (a miter reaches at most twice the width from the path at the limit of 4).
void path_rows(const PathNode& node, const Affine& t, PreparedNode& p) {
  double lo = INFINITY, hi = -INFINITY;
  for (const PathElement& e : node.path) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          auto add = [&](Point q) {
            const double y = t.b * q.x + t.d * q.y + t.f;
            lo = std::min(lo, y), hi = std::max(hi, y);
          };
          if constexpr (std::is_same_v<T, QuadTo>) add(v.c);
          if constexpr (std::is_same_v<T, CurveTo>) add(v.c1), add(v.c2);
          if constexpr (!std::is_same_v<T, Close>) add(v.p);
        },
        e);
  }
  double margin = 2;
  if (node.stroke) {
    const double scale = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
    margin += std::fabs(node.stroke->width) * 2 * scale;
  }
  p.top = float(lo - margin), p.bottom = float(hi + margin);
  if (!(std::isfinite(p.top) && std::isfinite(p.bottom))) p.top = -INFINITY, p.bottom = INFINITY;
  if (node.path.empty()) p.top = INFINITY, p.bottom = -INFINITY;
}

// Whether image_pixmap would give a pixmap of that size, without making it.
bool image_drawable(const ImageData& image, PixelSize size) {
  return size.width && size.height && size.width < kMaxPixmapWidth && image.has_valid_pixels();
}

// Which image nodes (pre-order indices) keep their pixmap in the cache: in drawing order, while the
// pixmaps fit the budget. Bands resample the others, each only the rows it draws.
std::vector<bool> cached_images(const std::vector<const Node*>& order,
                                const std::vector<Affine>& transforms) {
  std::vector<bool> cached(order.size(), false);
  std::unordered_map<ImageKey, bool, ImageKeyHash> seen;
  uint64_t bytes = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    const auto* im = std::get_if<ImageNode>(order[i]);
    if (!im) continue;
    const PixelSize size = image_target_size(*im, transforms[i]);
    if (!image_drawable(im->image, size)) continue;
    const uint64_t need = uint64_t(size.width) * size.height * 4;
    auto [it, fresh] = seen.try_emplace(image_key(im->image, size), false);
    if (fresh && bytes + need <= kImageCacheBytes) bytes += need, it->second = true;
    cached[i] = it->second;
  }
  return cached;
}

// Prepares one node (groups only their clip); failures are unreadable fonts. An image's pixmap is
// made only when `cache_image` says it is kept.
void prepare(const Node& node, const Affine& t, const EdgeLayout& layout, bool cache_image,
             PreparedNode& p, std::unique_ptr<Extra>& extra) {
  // Leaves start empty and widen to what they draw; groups are widened from their children.
  p.top = INFINITY, p.bottom = -INFINITY;
  if (const auto* path = std::get_if<PathNode>(&node)) {
    if (path->path.size() <= kLazyPathElements) {
      // Building and holding the geometry of many tiny shapes costs more than each band that
      // meets one (one or two bands) building it again; taller ones are built here once.
      path_rows(*path, t, p);
      if (double(p.bottom) - double(p.top) <= 2.0 * layout.slab_rows) return;
      p.top = INFINITY, p.bottom = -INFINITY;
    }
    p.geometry = std::make_unique<PreparedGeometry>();
    p.geometry->shape = prepare_path(*path, t, layout);
    widen(p, p.geometry->shape.fill), widen(p, p.geometry->shape.stroke);
  } else if (const auto* group = std::get_if<Group>(&node)) {
    if (group->clip) {
      p.geometry = std::make_unique<PreparedGeometry>();
      p.geometry->shape = prepare_clip(*group->clip, t.then_inner(group->transform), layout);
    }
  } else if (const auto* text = std::get_if<TextNode>(&node)) {
    auto glyphs = text_glyph_edges(*text, t, layout);
    if (!glyphs) {
      extra = std::make_unique<Extra>();
      extra->status = glyphs.failure();
      return;
    }
    p.geometry = std::make_unique<PreparedGeometry>();
    p.geometry->glyphs = std::move(glyphs).value();
    for (const EdgeSet& g : p.geometry->glyphs) widen(p, g);
  } else if (const auto* im = std::get_if<ImageNode>(&node)) {
    extra = std::make_unique<Extra>();
    extra->size = image_target_size(*im, t);
    if (cache_image) extra->image = image_pixmap(im->image, extra->size.width, extra->size.height);
    const bool drawable =
        cache_image ? extra->image.has_value() : image_drawable(im->image, extra->size);
    if (drawable) {
      for (Point corner : {Point{im->x0, im->y0}, Point{im->x1, im->y0}, Point{im->x0, im->y1},
                           Point{im->x1, im->y1}}) {
        const double y = t.apply(corner).y;
        p.top = std::min(p.top, float(y) - 1), p.bottom = std::max(p.bottom, float(y) + 1);
      }
      if (!(p.top <= p.bottom)) p.top = -INFINITY, p.bottom = INFINITY;
    }
  } else if (const auto* m = std::get_if<MarkersNode>(&node)) {
    p.top = -INFINITY, p.bottom = INFINITY;  // drawn mark by mark unless stamped
    if (m->positions.size() < kMinStampedMarkers) return;
    auto shape = normalize_path(m->path);
    if (!shape) return;
    auto tiles = build_stamp_tiles(*shape, m->fill, marker_stroke(*m), m->fill_rule,
                                   m->colors.has_value(), t);
    if (!tiles) return;
    p.geometry = std::make_unique<PreparedGeometry>();
    const StampLayout& stamps = *(p.geometry->stamps = layout_stamps(*m, *tiles, t, layout));
    p.top = INFINITY, p.bottom = -INFINITY;
    for (const StampPlacement& s : stamps.placements) {
      p.top = std::min(p.top, float(s.py));
      p.bottom = std::max(p.bottom, float(int64_t(s.py) + tiles->tile_height));
    }
    extra = std::make_unique<Extra>();
    extra->tiles = std::move(tiles);
  }
}

}  // namespace

Status build_render_cache(const std::vector<Node>& nodes, const Affine& t, int64_t page_rows,
                          int32_t band_rows, RenderCache& cache) {
  const size_t total = count_nodes(nodes);
  std::vector<Affine> transforms;
  transforms.reserve(total);
  cache.nodes.reserve(total);
  cache.order.reserve(total);
  collect(nodes, t, cache, transforms);
  const size_t n = cache.nodes.size();
  const std::vector<const Node*>& by_index = cache.order;
  const EdgeLayout layout{true, page_rows, band_rows};
  std::vector<std::unique_ptr<Extra>> extras(n);
  const std::vector<bool> cache_image = cached_images(by_index, transforms);
  // Consecutive nodes in chunks: pages of many small shapes would otherwise pay one task each.
  const size_t chunk = std::max<size_t>(1, n / (64 * parallel::worker_count()));
  parallel::for_each_index((n + chunk - 1) / chunk, [&](size_t k) {
    for (size_t i = k * chunk; i < std::min(n, (k + 1) * chunk); ++i) {
      prepare(*by_index[i], transforms[i], layout, cache_image[i], cache.nodes[i], extras[i]);
    }
  });
  for (size_t i = 0; i < n; ++i) {
    Extra* extra = extras[i].get();
    if (!extra) continue;
    if (!extra->status) return extra->status;
    if (extra->image) {
      const auto& image = std::get<ImageNode>(*by_index[i]).image;
      cache.images.insert_or_assign(image_key(image, extra->size), std::move(*extra->image));
    }
    if (extra->tiles) {
      cache.stamps[&std::get<MarkersNode>(*by_index[i])] = std::move(*extra->tiles);
    }
  }
  // Groups reach the rows of their descendants; children come after their group, so a backward
  // pass sees every child before its parent.
  for (size_t i = n; i-- > 0;) {
    PreparedNode& p = cache.nodes[i];
    if (!std::holds_alternative<Group>(*by_index[i])) continue;
    p.top = INFINITY, p.bottom = -INFINITY;
    for (size_t c = i + 1; c < p.subtree_end; c = cache.nodes[c].subtree_end) {
      p.top = std::min(p.top, cache.nodes[c].top);
      p.bottom = std::max(p.bottom, cache.nodes[c].bottom);
    }
  }
  // Each band draws only the root nodes (with their subtrees) that reach its rows.
  const int64_t rows = std::max<int32_t>(1, band_rows), bands = (page_rows + rows - 1) / rows;
  auto band_range = [&](const PreparedNode& p) {
    const double a = std::floor(double(p.top) / double(rows));
    const double b = std::floor(double(p.bottom) / double(rows));
    return std::pair{int64_t(std::clamp(a, 0.0, double(bands))),
                     int64_t(std::clamp(b, -1.0, double(bands - 1)))};
  };
  scatter_into_buckets<uint32_t>(
      size_t(bands),
      [&](auto&& visit) {
        for (size_t i = 0; i < n; i = cache.nodes[i].subtree_end) {
          if (!(cache.nodes[i].top <= cache.nodes[i].bottom)) continue;
          auto [b0, b1] = band_range(cache.nodes[i]);
          visit(uint32_t(i), b0, b1);
        }
      },
      cache.band_start, cache.band_roots);
  return {};
}

}  // namespace cv::raster
