/*
 * Walks a scene's node tree and draws it onto one page of a PdfDocument through its PdfSurface.
 * render_into checks the page size, opens the page, optionally wraps everything in one "Figure"
 * marked-content sequence, and feeds each node to a PdfRenderer. render_node dispatches on the
 * node's type, and groups recurse through it, pushing transform, clip and opacity frames that they
 * pop again in the same number. The renderer caches document fonts by face buffer and keeps a
 * running transform used only to choose image resolutions. The first failing Status ends the walk
 * and is returned to the caller.
 */
#include "pdf/pdf_renderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/image.h"

namespace cv::pdf {
namespace {

// Gives the shortest round-trip text of a double for error messages, and "nan" only when to_chars
// reports an error.
std::string shortest(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "nan";
}

PdfBox marker_box(const PdfPath& path, const std::optional<PdfStroke>& stroke) {
  // Room for the widest outline a stroke can draw: a miter of 10 half-widths.
  const float pad = stroke ? stroke->width * stroke->miter_limit * 0.5f + 1.0f : 1.0f;
  // Example: a 2 pt stroke with the default miter limit of 10 pads each side by 2 * 10 * 0.5 + 1 =
  // 11; with no stroke the box still grows by 1 on every side.
  return {path.left - pad, path.top - pad, path.right + pad, path.bottom + pad};
}

}  // namespace

PdfImageSize pdf_image_size(const ImageData& image, double w, double h, const Affine& t,
                            double dpi) {
  // Each side's length in points is the length of the transformed axis vector: under a uniform 2x
  // scale (a = d = 2), a 50-unit-wide image covers hypot(100, 0) = 100 points.
  const double points_w = std::hypot(t.a * w, t.b * w), points_h = std::hypot(t.c * h, t.d * h);
  const ImagePixels size =
      document_image_pixels(image.width, image.height, points_w, points_h, dpi);
  return {size.width, size.height};
}

Status PdfRenderer::render_text(PdfDocument& doc, PdfSurface& surface, const TextNode& node) {
  surface.set_fill(node.color, FillRule::NonZero);
  surface.set_stroke(std::nullopt);
  for (const GlyphRun& run : node.runs) {
    if (run.glyphs.empty()) continue;
    // Fonts are keyed by the address of the face's byte buffer, so runs that share a buffer share
    // one document font, while a separate buffer holding the same bytes is added again.
    auto cached = fonts.find(run.font.data.get());
    if (cached == fonts.end()) {
      auto font = doc.add_font(run.font);
      if (!font) return value_error("invalid font data");
      cached = fonts.emplace(run.font.data.get(), *font).first;
    }
    std::vector<PdfGlyph> records;
    records.reserve(run.glyphs.size());
    const double size = run.size;
    // Clamped so that cluster offsets, which are also clamped to it, fit the 32-bit text ranges of
    // PdfGlyph.
    const uint32_t text_len = uint32_t(std::min<size_t>(run.text.size(), UINT32_MAX));
    // A glyph stands for its whole cluster: from its cluster up to the next cluster in text order.
    // Glyphs come in drawing order, which runs against the text in right-to-left runs.
    std::vector<uint32_t> starts;
    starts.reserve(run.glyphs.size());
    for (const PositionedGlyph& g : run.glyphs) starts.push_back(std::min(g.cluster, text_len));
    // Example: text of length 7 with glyph clusters 5, 2, 0 in drawing order sorts to 0, 2, 5, so
    // the glyphs get [5,7), [2,5) and [0,2); two glyphs that share cluster 0 both get [0,2).
    std::sort(starts.begin(), starts.end());
    double pen = 0;
    for (const PositionedGlyph& g : run.glyphs) {
      const uint32_t start = std::min(g.cluster, text_len);
      const auto next = std::upper_bound(starts.begin(), starts.end(), start);
      const uint32_t end = next == starts.end() ? text_len : *next;
      // Advances and offsets are stored in units of the font size; the x offset is taken from the
      // pen position summed over the earlier advances, and the y offset is negated because
      // draw_glyphs subtracts it again, which places the glyph at node.y + g.y.
      records.push_back({g.id, start, end, float(g.advance / size), float((g.x - pen) / size),
                         float(-g.y / size)});
      pen += g.advance;
    }
    surface.draw_glyphs(cached->second, float(node.x), float(node.y), run.size, records, run.text);
  }
  return {};
}

void PdfRenderer::render_image(PdfDocument& doc, PdfSurface& surface, const ImageNode& node) {
  const double xmin = std::min(node.x0, node.x1), ymin = std::min(node.y0, node.y1);
  const double w = std::max(node.x0, node.x1) - xmin, h = std::max(node.y0, node.y1) - ymin;
  const ImageData& image = node.image;
  // Pixels that do not match their stated size are invalid; the page shows nothing for them.
  if (!image.has_valid_pixels() || image.width == 0 || image.height == 0) return;
  const float fw = float(w), fh = float(h);
  // The size is checked after narrowing to float, because the surface draws in float; a width too
  // large for a float becomes infinite here and the image is skipped.
  if (!(std::isfinite(fw) && fw > 0 && std::isfinite(fh) && fh > 0)) return;
  const PdfImageSize size = pdf_image_size(image, w, h, transform, dpi);
  if (size.width == 0 || size.height == 0) return;
  std::string name;
  // The pixels are resampled only when the size chosen for the dpi differs from the image's own
  // size.
  if (size.width == image.width && size.height == image.height) {
    name = doc.add_image(image.rgba->data(), size.width, size.height);
  } else {
    const ImageData resampled = ImageData::resampled_to(image, size.width, size.height);
    if (!resampled.has_valid_pixels()) return;
    name = doc.add_image(resampled.rgba->data(), size.width, size.height);
  }
  // draw_image fills the rectangle from the origin to (fw, fh), so the image is first moved to the
  // top-left corner of the node's rectangle.
  surface.push_transform(Affine::translate(xmin, ymin));
  surface.draw_image(name, fw, fh);
  surface.pop();
}

void PdfRenderer::render_markers(PdfSurface& surface, const MarkersNode& node) {
  const auto shape = to_pdf_path(node.path);
  if (!shape) return;
  const std::optional<PdfStroke> stroke = node.stroke ? to_pdf_stroke(*node.stroke) : std::nullopt;
  const auto at = [&](Point p) { return Affine::translate(float(p.x), float(p.y)); };
  // With a single fill color, the shape is recorded once as a form and reused at every position;
  // with colors per mark, the path is drawn again for each mark.
  if (!node.colors) {
    surface.begin_form();
    surface.set_fill(node.fill, node.fill_rule);
    surface.set_stroke(stroke);
    surface.draw_path(*shape);
    // The form's bounding box is padded by marker_box so that the stroke is not clipped by the
    // form's bounds.
    const std::string form = surface.end_form(marker_box(*shape, stroke));
    for (const Point& p : node.positions) {
      surface.push_transform(at(p));
      surface.draw_form(form);
      surface.pop();
    }
    return;
  }
  // mark_count decides how many entries of positions and colors are read.
  const size_t n = node.mark_count();
  for (size_t i = 0; i < n; ++i) {
    surface.push_transform(at(node.positions[i]));
    surface.set_fill((*node.colors)[i], node.fill_rule);
    surface.set_stroke(stroke);
    surface.draw_path(*shape);
    surface.pop();
  }
}

Status PdfRenderer::render_group(PdfDocument& doc, PdfSurface& surface, const Group& group) {
  // Counts the frames pushed here so that exactly as many pops follow, including when a child
  // fails.
  int pushes = 0;
  if (group.transform != Affine::identity()) {
    surface.push_transform(group.transform);
    ++pushes;
  }
  if (group.clip) {
    // A clip path that cannot be normalized is ignored, and the children are then drawn unclipped.
    if (auto clip = to_pdf_path(group.clip->path)) {
      surface.push_clip(*clip, group.clip->fill_rule);
      ++pushes;
    }
  }
  // NaN counts as opaque, and an opacity of 1 or more pushes no frame.
  const float opacity = std::isnan(group.opacity) ? 1.0f : group.opacity;
  if (opacity < 1.0f) {
    // A negative opacity cannot be composited; the children are drawn as they are.
    surface.push_opacity(opacity >= 0 ? opacity : 1.0f);
    ++pushes;
  }
  const Affine outer = transform;
  // The running transform takes in the group's own transform only while its children are drawn,
  // and is restored afterwards, including after a failure.
  transform = transform.then_inner(group.transform);
  Status status;
  for (const Node& child : group.children) {
    if (!(status = render_node(doc, surface, child))) break;
  }
  transform = outer;
  while (pushes-- > 0) surface.pop();
  return status;
}

Status PdfRenderer::render_node(PdfDocument& doc, PdfSurface& surface, const Node& node) {
  return std::visit(
      [&](const auto& v) -> Status {
        using T = std::decay_t<decltype(v)>;
        // A path that does not normalize draws nothing and still counts as success.
        if constexpr (std::is_same_v<T, PathNode>) {
          if (auto path = to_pdf_path(v.path)) {
            surface.set_fill(v.fill, v.fill_rule);
            surface.set_stroke(v.stroke ? to_pdf_stroke(*v.stroke) : std::nullopt);
            surface.draw_path(*path);
          }
        } else if constexpr (std::is_same_v<T, TextNode>) {
          return render_text(doc, surface, v);
        } else if constexpr (std::is_same_v<T, ImageNode>) {
          render_image(doc, surface, v);
        } else if constexpr (std::is_same_v<T, MarkersNode>) {
          render_markers(surface, v);
        } else {
          // The last branch takes the remaining alternative, a Group.
          return render_group(doc, surface, v);
        }
        return {};
      },
      static_cast<const Node::variant&>(node));
}

Status render_into(PdfDocument& doc, const Scene& scene, const std::optional<std::string>& alt,
                   double dpi) {
  const float width = float(scene.width), height = float(scene.height);
  // The size is checked as a float, the precision of the page box: 1e39 pt becomes infinite and is
  // rejected.
  if (!(std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0)) {
    return value_error("figure size must be positive, got " + shortest(scene.width) + " x " +
                       shortest(scene.height) + " pt");
  }
  PdfSurface& surface = doc.begin_page(width, height);
  if (alt) surface.begin_marked_content("Figure", 0);
  PdfRenderer renderer;
  renderer.dpi = dpi;
  for (const Node& node : scene.nodes) {
    // The first failure is returned before end_marked_content and finish_page are called.
    if (Status drawn = renderer.render_node(doc, surface, node); !drawn) return drawn;
  }
  if (alt) {
    surface.end_marked_content();
    doc.set_figure_structure(*alt);
  }
  doc.finish_page();
  return {};
}

Result<Bytes> scene_to_pdf(const Scene& scene, bool tagged, const std::optional<std::string>& title,
                           const std::optional<std::string>& alt, double dpi) {
  PdfDocument doc;
  const std::optional<std::string> figure_alt =
      tagged ? std::optional<std::string>(alt.value_or("figure")) : std::nullopt;
  if (Status drawn = render_into(doc, scene, figure_alt, dpi); !drawn) return drawn.failure();
  if (tagged) doc.set_metadata({title, "corvanta", "en"});
  auto bytes = doc.finish();
  // The serializer's message is kept and given a prefix.
  if (!bytes) return value_error("PDF serialization failed: " + bytes.failure().message);
  return bytes;
}

}  // namespace cv::pdf
