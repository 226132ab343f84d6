#include "raster/render_cache.h"

#include <variant>

#include "parallel/pool.h"
#include "raster/glyphs.h"

namespace cv {

PreparedShape prepare_path(const PathNode& node, const Affine& t, const EdgeLayout& layout) {
  PreparedShape out;
  auto path = to_raster_path(node.path);
  if (!path) return out;
  out.has_path = true;
  const agg::trans_affine m = raster_affine(t);
  if (node.fill) out.fill = fill_edges(*path, m, layout);
  if (node.stroke) out.stroke = stroke_edges(*path, to_raster_stroke(*node.stroke), m, layout);
  return out;
}

PreparedShape prepare_clip(const ClipPath& clip, const Affine& t, const EdgeLayout& layout) {
  PreparedShape out;
  auto path = to_raster_path(clip.path);
  if (!path) return out;
  out.has_path = true;
  out.fill = fill_edges(*path, raster_affine(t), layout);
  return out;
}

std::optional<MarkerStroke> marker_stroke(const MarkersNode& node) {
  if (!node.stroke) return std::nullopt;
  return MarkerStroke{node.stroke->color, to_raster_stroke(*node.stroke)};
}

size_t mark_count(const MarkersNode& node) {
  return node.colors ? std::min(node.positions.size(), node.colors->size()) : node.positions.size();
}

StampLayout layout_stamps(const MarkersNode& node, const StampTiles& tiles, const Affine& t,
                          const EdgeLayout& layout) {
  StampLayout out;
  const int64_t page_rows = layout.page_rows, rows = std::max<int32_t>(1, layout.slab_rows);
  out.slab_rows = int32_t(rows);
  const size_t n = mark_count(node);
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
  out.slab_start.assign(size_t(slabs) + 1, 0);
  for (const auto& s : all) {
    auto [a, b] = range(s);
    for (int64_t k = a; k <= b; ++k) ++out.slab_start[size_t(k) + 1];
  }
  for (size_t i = 1; i < out.slab_start.size(); ++i) out.slab_start[i] += out.slab_start[i - 1];
  out.placements.resize(out.slab_start.back());
  std::vector<uint32_t> fill(out.slab_start.begin(), out.slab_start.end() - 1);
  for (const auto& s : all) {
    auto [a, b] = range(s);
    for (int64_t k = a; k <= b; ++k) out.placements[fill[size_t(k)]++] = s;
  }
  return out;
}

namespace {

// One piece of cache work found while walking the tree; pieces are built in parallel.
struct Job {
  const Node* node;
  Affine transform;
};

struct JobResult {
  std::optional<PreparedShape> shape;
  std::optional<std::vector<EdgeSet>> glyphs;
  std::optional<Pixmap> image;
  PixelSize image_size;
  std::optional<StampTiles> stamps;
  std::optional<StampLayout> stamp_layout;
  std::optional<Failure> failure;
};

void collect_jobs(const std::vector<Node>& nodes, const Affine& t, std::vector<Job>& jobs) {
  for (const Node& node : nodes) {
    if (const auto* group = std::get_if<Group>(&node)) {
      const Affine inner = t.then_inner(group->transform);
      if (group->clip) jobs.push_back({&node, inner});
      collect_jobs(group->children, inner, jobs);
    } else if (const auto* m = std::get_if<MarkersNode>(&node)) {
      if (m->positions.size() >= kMinStampedMarkers) jobs.push_back({&node, t});
    } else {
      jobs.push_back({&node, t});
    }
  }
}

JobResult run_job(const Job& job, const EdgeLayout& layout) {
  JobResult r;
  const Affine& t = job.transform;
  if (const auto* p = std::get_if<PathNode>(job.node)) {
    r.shape = prepare_path(*p, t, layout);
  } else if (const auto* g = std::get_if<Group>(job.node)) {
    r.shape = prepare_clip(*g->clip, t, layout);
  } else if (const auto* text = std::get_if<TextNode>(job.node)) {
    auto glyphs = text_glyph_edges(*text, t, layout);
    if (!glyphs) {
      r.failure = glyphs.failure();
    } else {
      r.glyphs = std::move(glyphs).value();
    }
  } else if (const auto* image = std::get_if<ImageNode>(job.node)) {
    r.image_size = image_target_size(*image, t);
    r.image = image_pixmap(image->image, r.image_size.width, r.image_size.height);
  } else if (const auto* m = std::get_if<MarkersNode>(job.node)) {
    if (auto shape = to_raster_path(m->path)) {
      r.stamps = build_stamp_tiles(*shape, m->fill, marker_stroke(*m), m->fill_rule,
                                   m->colors.has_value(), t);
      if (r.stamps) r.stamp_layout = layout_stamps(*m, *r.stamps, t, layout);
    }
  }
  return r;
}

}  // namespace

Result<bool> build_render_cache(const std::vector<Node>& nodes, const Affine& t, int64_t page_rows,
                                int32_t band_rows, RenderCache& cache) {
  std::vector<Job> jobs;
  collect_jobs(nodes, t, jobs);
  std::vector<JobResult> results(jobs.size());
  const EdgeLayout layout{true, page_rows, band_rows};
  parallel::for_each_index(jobs.size(), [&](size_t i) { results[i] = run_job(jobs[i], layout); });
  for (size_t i = 0; i < jobs.size(); ++i) {
    JobResult& r = results[i];
    if (r.failure) return *r.failure;
    const Node* node = jobs[i].node;
    if (r.shape)
      cache.shapes[std::visit([](const auto& v) -> const void* { return &v; }, *node)] =
          std::move(*r.shape);
    if (r.glyphs) cache.glyphs[&std::get<TextNode>(*node)] = std::move(*r.glyphs);
    if (r.image) {
      const auto& image = std::get<ImageNode>(*node).image;
      cache.images.insert_or_assign(image_key(image, r.image_size), std::move(*r.image));
    }
    if (r.stamps) {
      const auto* m = &std::get<MarkersNode>(*node);
      cache.stamps[m] = std::move(*r.stamps);
      cache.stamp_layouts[m] = std::move(*r.stamp_layout);
    }
  }
  return true;
}

}  // namespace cv
