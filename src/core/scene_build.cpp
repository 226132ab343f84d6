/*
 * Turns already converted drawing arguments into scene nodes: groups with an optional clip,
 * stroked or filled paths, and RGBA or colour-mapped images. The cap, join and fill-rule names go
 * through the parse helpers, which fall back to a default for any unknown name, and dash_pattern
 * turns lists too short to dash into a solid line. Both image builders end in normalise_rect, so
 * each image node gets ordered corners even when the destination width or height is negative.
 */
#include "core/scene_build.h"

#include <cmath>

#include "core/checked.h"
#include "core/geometry.h"
#include "core/result.h"
#include "core/scale.h"

namespace cv {

LineCap parse_cap(std::string_view name) {
  if (name == "round") return LineCap::Round;
  if (name == "square") return LineCap::Square;
  return LineCap::Butt;
}

LineJoin parse_join(std::string_view name) {
  if (name == "miter") return LineJoin::Miter;
  if (name == "bevel") return LineJoin::Bevel;
  return LineJoin::Round;
}

FillRule parse_fill_rule(std::string_view name) {
  return name == "evenodd" ? FillRule::EvenOdd : FillRule::NonZero;
}

std::optional<std::vector<float>> dash_pattern(std::optional<std::vector<float>> dash) {
  if (dash && dash->size() >= 2) return dash;
  return std::nullopt;
}

Group make_group(const Affine& transform, const std::optional<std::array<double, 4>>& clip_rect,
                 float opacity, const std::optional<std::array<double, 3>>& clip_circle) {
  Group group;
  group.transform = transform;
  group.opacity = opacity;
  if (clip_circle) {
    auto [cx, cy, r] = *clip_circle;
    ClipPath clip;
    append_circle(clip.path, cx, cy, r, 0.05);
    group.clip = std::move(clip);
  } else if (clip_rect) {
    auto [x, y, w, h] = *clip_rect;
    // The rectangle runs clockwise from (x, y): x=10, y=20, w=30, h=5 gives corners (10,20),
    // (40,20), (40,25), (10,25), then Close.
    group.clip = ClipPath{
        {MoveTo{{x, y}}, LineTo{{x + w, y}}, LineTo{{x + w, y + h}}, LineTo{{x, y + h}}, Close{}},
        FillRule::NonZero};
  }
  return group;
}

PathNode make_path_node(const std::vector<Point>& points, const PathStyle& style) {
  PathNode node;
  // An empty point list leaves the path empty, but the fill and stroke settings are still applied.
  if (!points.empty()) {
    // One slot more than the points leaves room for the optional Close.
    node.path.reserve(points.size() + 1);
    node.path.push_back(MoveTo{points[0]});
    for (size_t i = 1; i < points.size(); ++i) node.path.push_back(LineTo{points[i]});
    if (style.close) node.path.push_back(Close{});
  }
  node.fill = style.fill_color;
  node.fill_rule = parse_fill_rule(style.fill_rule);
  // Without a stroke colour there is no stroke at all, so the width, dash, cap and join are
  // ignored.
  if (style.stroke_color) {
    node.stroke = Stroke{*style.stroke_color, style.stroke_width, dash_pattern(style.dash),
                         parse_cap(style.cap), parse_join(style.join)};
  }
  return node;
}

void normalise_rect(const DestRect& r, ImageNode& node) {
  // x2 is the far edge. For example, x=5 and w=-3 give x2=2, so x0=2 and x1=5.
  double x2 = r.x + r.w, y2 = r.y + r.h;
  // Comparisons with NaN are false, which leaves x (respectively y) in place.
  node.x0 = x2 < r.x ? x2 : r.x;
  node.x1 = x2 > r.x ? x2 : r.x;
  node.y0 = y2 < r.y ? y2 : r.y;
  node.y1 = y2 > r.y ? y2 : r.y;
}

ImageNode make_image_node(Bytes rgba, uint32_t width, uint32_t height, const DestRect& rect,
                          bool flip_x, bool flip_y) {
  // A size whose byte count does not fit in 64 bits is no buffer's length, and an empty image has
  // nothing to flip (its rows may still number billions): left unflipped, the image stays invalid.
  const size_t row = size_t(width) * 4;
  const auto need = checked_mul(row, height);
  // A buffer longer than needed is flipped only up to need bytes, and the flipped copy replaces
  // it, so the extra bytes are dropped. A buffer that is too short is passed on unflipped.
  if ((flip_x || flip_y) && need && *need > 0 && rgba.size() >= *need) {
    Bytes flipped(*need);
    for (size_t i = 0; i < height; ++i) {
      // With flip_y, output row i reads source row height-1-i: for height=3, row 0 reads row 2.
      const uint8_t* src = rgba.data() + (flip_y ? height - 1 - i : i) * row;
      uint8_t* dst = flipped.data() + i * row;
      if (!flip_x) {
        std::copy(src, src + row, dst);
        continue;
      }
      for (size_t j = 0; j < width; ++j) {
        // Output pixel j takes the four bytes of source pixel width-1-j: for width=4, pixel 0
        // copies bytes 12 to 15.
        std::copy(src + (width - 1 - j) * 4, src + (width - j) * 4, dst + j * 4);
      }
    }
    rgba = std::move(flipped);
  }
  ImageNode node;
  node.image.rgba = share_bytes(std::move(rgba));
  node.image.width = width;
  node.image.height = height;
  normalise_rect(rect, node);
  return node;
}

ImageNode make_colormapped_image_node(const ColormappedImage& source, Bytes lut,
                                      const DestRect& rect) {
  SharedBytes shared_lut = share_bytes(std::move(lut));
  // The mapper and the image field both use the same shared LUT.
  ColorMapper mapper(shared_lut, source.norm, source.vmin, source.vmax);
  size_t w = source.width, h = source.height, n = w * h;
  // Too few values is a caller's broken invariant; say so before allocating anything.
  if (source.count < n) fail_internal(index_message(n - 1, source.count));
  // count >= n values are in memory, so n * 4 cannot wrap.
  Bytes rgba(n * 4, 0);
  // The field starts as NaN, so a value the mapper rejects leaves NaN there and an all-zero RGBA
  // pixel.
  std::vector<float> field(n, NAN);
  for (size_t i = 0; i < h; ++i) {
    // Unless origin_upper is set, output row 0 reads the last source row.
    size_t src_row = source.origin_upper ? i : h - 1 - i;
    for (size_t j = 0; j < w; ++j) {
      size_t src_col = source.flip_x ? w - 1 - j : j;
      auto mapped = mapper.map(source.values[src_row * w + src_col]);
      if (!mapped) continue;
      Color c = mapper.entry(mapped->index);
      field[i * w + j] = float(mapped->u);
      uint8_t* px = rgba.data() + (i * w + j) * 4;
      px[0] = c.r, px[1] = c.g, px[2] = c.b, px[3] = c.a;
    }
  }
  ImageNode node;
  ImageData image{share_bytes(std::move(rgba)), std::nullopt, source.width, source.height};
  // The image is rebuilt with the per-pixel mapped positions and the LUT attached.
  node.image = ImageData::with_field(image, std::move(field), *shared_lut);
  normalise_rect(rect, node);
  return node;
}

}  // namespace cv
