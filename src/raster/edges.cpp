#include "raster/edges.h"

#include <agg_conv_curve.h>
#include <agg_conv_dash.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>

#include <algorithm>
#include <cmath>

#include "raster/bucket.h"

namespace cv::raster {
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

int32_t slab_of(float y, int32_t slab_rows, int32_t last_slab) {
  float s = std::floor(y / float(slab_rows));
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
  const int32_t rows = std::max<int32_t>(1, layout.slab_rows);
  const int32_t last = int32_t((layout.page_rows - 1) / rows);
  if (b < 0 || t >= float(layout.page_rows)) {  // entirely off the page: nothing to draw
    set = EdgeSet{};
    return;
  }
  const int32_t first = slab_of(t, rows, last), end = slab_of(b, rows, last) + 1;
  if (end - first <= 1) return;
  // Every edge lands in each slab it reaches.
  std::vector<uint32_t> start;
  std::vector<Edge> binned;
  scatter_into_buckets<Edge>(
      size_t(end - first),
      [&](auto&& visit) {
        for (const Edge& e : set.edges) {
          if (std::max(e.y0, e.y1) < 0 || std::min(e.y0, e.y1) >= float(layout.page_rows)) continue;
          visit(e, slab_of(std::min(e.y0, e.y1), rows, last) - first,
                slab_of(std::max(e.y0, e.y1), rows, last) - first);
        }
      },
      start, binned);
  set.edges = std::move(binned);
  set.slab_start = std::move(start);
  set.first_slab = first;
  set.slab_rows = rows;
}

// Device pixels per local unit along the transform's larger axis: the flattening tolerance scale.
double device_scale(const agg::trans_affine& m) {
  double s = std::max(std::hypot(m.sx, m.shy), std::hypot(m.shx, m.sy));
  return std::isfinite(s) && s > 0 ? s : 1.0;
}

bool finite_affine(const agg::trans_affine& m) {
  return std::isfinite(m.sx) && std::isfinite(m.shy) && std::isfinite(m.shx) &&
         std::isfinite(m.sy) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Whether every point of the path stays finite (and within f32 range) under `m`: the hull of the
// mapped bounds' corners holds every mapped point.
bool maps_finitely(const NormalPath& path, const agg::trans_affine& m) {
  if (!finite_affine(m)) return false;
  for (double x : {double(path.left), double(path.right)}) {
    for (double y : {double(path.top), double(path.bottom)}) {
      double tx = x, ty = y;
      m.transform(&tx, &ty);
      if (!(std::fabs(tx) < 1e30 && std::fabs(ty) < 1e30)) return false;
    }
  }
  return true;
}

// Curve flattening subdivides until segments are within a fraction of a device pixel, so a curve
// millions of pixels long would be cut into billions of pieces. Tolerance is relaxed for geometry
// larger than this; nothing of that size is on a page.
constexpr double kMaxFlattenExtent = 1e7;

double local_extent(const NormalPath& path) {
  return std::max(double(path.right) - path.left, double(path.bottom) - path.top);
}

double flatten_scale(const NormalPath& path, double device_scale) {
  const double extent = local_extent(path) * device_scale;
  return extent > kMaxFlattenExtent ? device_scale * kMaxFlattenExtent / extent : device_scale;
}

// Upper bound of the path's length (its control polygon), in local units.
double control_length(const NormalPath& path) {
  double length = 0, x = 0, y = 0;
  for (const auto& v : path.vertices) {
    if (!agg::is_vertex(v.cmd)) continue;
    if (!agg::is_move_to(v.cmd)) length += std::hypot(v.x - x, v.y - y);
    x = v.x, y = v.y;
  }
  return length;
}

// More dashes than this turn into a solid stroke rather than unbounded work.
constexpr double kMaxDashes = 1e7;

// A dash pattern repeating within this many device pixels cannot be told from a solid stroke of
// its coverage (anti-aliasing averages it anyway), and dashing it costs one outline per dash.
constexpr double kMinDashPeriodPixels = 0.5;

// The share of a stroke that a dash pattern paints; caps other than butt lengthen every dash by
// about the stroke's width.
double dash_coverage(const StrokeSettings& st, double period) {
  const double cap = st.cap == LineCap::Butt ? 0.0 : std::fabs(double(st.width));
  double painted = 0;
  for (size_t i = 0; i + 1 < st.dash.size(); i += 2) painted += double(st.dash[i]) + cap;
  return std::clamp(painted / period, 0.0, 1.0);
}

template <typename Source>
EdgeSet stroke_source(Source& src, const StrokeSettings& st, const agg::trans_affine& m,
                      const EdgeLayout& layout) {
  agg::conv_stroke<Source> stroke(src);
  stroke.width(st.width);
  stroke.miter_limit(st.miter_limit);
  stroke.approximation_scale(
      std::min(device_scale(m), kMaxFlattenExtent / std::max(1.0, double(st.width))));
  switch (st.cap) {
    case LineCap::Round:
      stroke.line_cap(agg::round_cap);
      break;
    case LineCap::Square:
      stroke.line_cap(agg::square_cap);
      break;
    default:
      stroke.line_cap(agg::butt_cap);
  }
  switch (st.join) {
    // Past the limit a miter falls back to a bevel, as in the vector formats.
    case LineJoin::Miter:
      stroke.line_join(agg::miter_join_revert);
      break;
    case LineJoin::Bevel:
      stroke.line_join(agg::bevel_join);
      break;
    default:
      stroke.line_join(agg::round_join);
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

EdgeSet fill_edges(const NormalPath& path, const agg::trans_affine& m, const EdgeLayout& layout) {
  if (!maps_finitely(path, m)) return {};
  RasterPathReader reader(path);
  agg::trans_affine mm = m;
  agg::conv_transform<RasterPathReader> device(reader, mm);
  agg::conv_curve<agg::conv_transform<RasterPathReader>> flat(device);
  flat.approximation_scale(flatten_scale(path, device_scale(m)) / device_scale(m));
  EdgeSet set;
  EdgeCollector collector(set);
  collector.consume(flat);
  finish(set, collector.finite(), layout);
  return set;
}

EdgeSet stroke_edges(const NormalPath& path, const StrokeSettings& st, const agg::trans_affine& m,
                     const EdgeLayout& layout) {
  if (!st.draws() || !maps_finitely(path, m)) return {};
  RasterPathReader reader(path);
  agg::conv_curve<RasterPathReader> flat(reader);
  flat.approximation_scale(flatten_scale(path, device_scale(m)));
  double period = 0;
  for (float d : st.dash) period += d;
  if (!st.dash.empty() && period * device_scale(m) < kMinDashPeriodPixels) {
    EdgeSet solid = stroke_source(flat, st, m, layout);
    solid.coverage = float(dash_coverage(st, period));
    return solid;
  }
  if (st.dash.empty() || control_length(path) / period > kMaxDashes) {
    return stroke_source(flat, st, m, layout);
  }
  agg::conv_dash<agg::conv_curve<RasterPathReader>> dashed(flat);
  for (size_t i = 0; i + 1 < st.dash.size(); i += 2) dashed.add_dash(st.dash[i], st.dash[i + 1]);
  dashed.dash_start(0);
  return stroke_source(dashed, st, m, layout);
}

}  // namespace cv::raster
