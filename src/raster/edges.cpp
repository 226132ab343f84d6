#include "raster/edges.h"

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>

#include <algorithm>
#include <cmath>

namespace cv {
namespace {

// Sets with fewer edges than this are fed whole; binning them would cost more than it saves.
constexpr size_t kMinBinnedEdges = 256;

// Collects directed edges from a vertex source, closing every subpath.
class EdgeCollector {
 public:
  explicit EdgeCollector(EdgeSet& out) : out_(out) {}

  template <typename Source>
  void consume(Source& src) {
    double x, y;
    src.rewind(0);
    unsigned cmd;
    while (!agg::is_stop(cmd = src.vertex(&x, &y))) {
      if (agg::is_move_to(cmd)) {
        close_subpath();
        sx_ = cx_ = x, sy_ = cy_ = y;
        open_ = true;
      } else if (agg::is_vertex(cmd)) {
        if (!open_) sx_ = cx_, sy_ = cy_, open_ = true;
        add(cx_, cy_, x, y);
        cx_ = x, cy_ = y;
      } else if (agg::is_end_poly(cmd)) {
        close_subpath();
      }
    }
    close_subpath();
  }

  bool finite() const { return finite_; }

 private:
  void close_subpath() {
    if (open_) add(cx_, cy_, sx_, sy_);
    cx_ = sx_, cy_ = sy_;
    open_ = false;
  }
  void add(double x0, double y0, double x1, double y1) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) {
      finite_ = false;
      return;
    }
    Edge e{float(x0), float(y0), float(x1), float(y1)};
    if (e.y0 == e.y1) return;  // a horizontal edge covers nothing
    out_.edges.push_back(e);
  }

  EdgeSet& out_;
  double sx_ = 0, sy_ = 0, cx_ = 0, cy_ = 0;
  bool open_ = false, finite_ = true;
};

int32_t slab_of(float y, int32_t last_slab) {
  float s = std::floor(y / float(kSlabRows));
  if (!(s > 0)) return 0;
  return s >= float(last_slab) ? last_slab : int32_t(s);
}

void finish(EdgeSet& set, bool finite, const EdgeLayout& layout) {
  if (!finite || set.edges.empty()) {
    set = EdgeSet{};
    return;
  }
  set.valid = true;
  float l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const Edge& e : set.edges) {
    l = std::min({l, e.x0, e.x1}), r = std::max({r, e.x0, e.x1});
    t = std::min({t, e.y0, e.y1}), b = std::max({b, e.y0, e.y1});
  }
  set.left = l, set.top = t, set.right = r, set.bottom = b;
  if (!layout.bin || layout.page_rows <= 0 || set.edges.size() < kMinBinnedEdges) return;
  const int32_t last = int32_t((layout.page_rows - 1) / kSlabRows);
  if (b < 0 || t >= float(layout.page_rows)) {  // entirely off the page: nothing to draw
    set = EdgeSet{};
    return;
  }
  const int32_t first = slab_of(t, last), end = slab_of(b, last) + 1;
  if (end - first <= 1) return;
  // Counting pass, prefix sums, then a scatter pass: every edge lands in each slab it reaches.
  std::vector<uint32_t> start(size_t(end - first) + 1, 0);
  auto range = [&](const Edge& e) {
    return std::pair{slab_of(std::min(e.y0, e.y1), last), slab_of(std::max(e.y0, e.y1), last)};
  };
  for (const Edge& e : set.edges) {
    if (std::max(e.y0, e.y1) < 0 || std::min(e.y0, e.y1) >= float(layout.page_rows)) continue;
    auto [s0, s1] = range(e);
    for (int32_t s = s0; s <= s1; ++s) ++start[size_t(s - first) + 1];
  }
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<Edge> binned(start.back());
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for (const Edge& e : set.edges) {
    if (std::max(e.y0, e.y1) < 0 || std::min(e.y0, e.y1) >= float(layout.page_rows)) continue;
    auto [s0, s1] = range(e);
    for (int32_t s = s0; s <= s1; ++s) binned[fill[size_t(s - first)]++] = e;
  }
  set.edges = std::move(binned);
  set.slab_start = std::move(start);
  set.first_slab = first;
}

// Device pixels per local unit along the transform's larger axis: the flattening tolerance scale.
double device_scale(const agg::trans_affine& m) {
  double s = std::max(std::hypot(m.sx, m.shy), std::hypot(m.shx, m.sy));
  return std::isfinite(s) && s > 0 ? s : 1.0;
}

template <typename Source>
EdgeSet stroke_source(Source& src, const StrokeSettings& st, const agg::trans_affine& m,
                      const EdgeLayout& layout) {
  agg::conv_stroke<Source> stroke(src);
  stroke.width(st.width);
  stroke.miter_limit(st.miter_limit);
  stroke.approximation_scale(device_scale(m));
  switch (st.cap) {
    case LineCap::Round: stroke.line_cap(agg::round_cap); break;
    case LineCap::Square: stroke.line_cap(agg::square_cap); break;
    default: stroke.line_cap(agg::butt_cap);
  }
  switch (st.join) {
    // Past the limit a miter falls back to a bevel, as in the vector formats.
    case LineJoin::Miter: stroke.line_join(agg::miter_join_revert); break;
    case LineJoin::Bevel: stroke.line_join(agg::bevel_join); break;
    default: stroke.line_join(agg::round_join);
  }
  agg::trans_affine mm = m;
  agg::conv_transform<agg::conv_stroke<Source>> device(stroke, mm);
  EdgeSet set;
  EdgeCollector collector(set);
  collector.consume(device);
  finish(set, collector.finite(), layout);
  return set;
}

}  // namespace

agg::trans_affine raster_affine(const Affine& t) {
  auto f = [](double v) { return double(float(v)); };
  return agg::trans_affine(f(t.a), f(t.b), f(t.c), f(t.d), f(t.e), f(t.f));
}

EdgeSet fill_edges(const RasterPath& path, const agg::trans_affine& m, const EdgeLayout& layout) {
  RasterPathReader reader(path);
  agg::trans_affine mm = m;
  agg::conv_transform<RasterPathReader> device(reader, mm);
  agg::conv_curve<agg::conv_transform<RasterPathReader>> flat(device);
  EdgeSet set;
  EdgeCollector collector(set);
  collector.consume(flat);
  finish(set, collector.finite(), layout);
  return set;
}

EdgeSet stroke_edges(const RasterPath& path, const StrokeSettings& st, const agg::trans_affine& m,
                     const EdgeLayout& layout) {
  if (!st.draws()) return {};
  RasterPathReader reader(path);
  agg::conv_curve<RasterPathReader> flat(reader);
  flat.approximation_scale(device_scale(m));
  if (st.dash.empty()) return stroke_source(flat, st, m, layout);
  agg::conv_dash<agg::conv_curve<RasterPathReader>> dashed(flat);
  for (size_t i = 0; i + 1 < st.dash.size(); i += 2) dashed.add_dash(st.dash[i], st.dash[i + 1]);
  dashed.dash_start(0);
  return stroke_source(dashed, st, m, layout);
}

}  // namespace cv
