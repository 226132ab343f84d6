/*
 * Turns a scene into one SVG string. `render` first walks the node tree to register every font
 * face and the characters drawn with it, and writes @font-face rules unless text is drawn as
 * paths. It then dispatches each node into `body`, while clip paths and marker shapes go once into
 * `defs` under ids made from per-writer counters. `render_group` swaps the current transform while
 * its children render and restores it afterwards. The result is assembled in order: XML header,
 * root element sized in points, `<defs>` holding the style then `defs`, then `body`.
 */
#include "svg/svg_writer.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "codec/codec.h"
#include "svg/svg_fonts.h"
#include "svg/svg_format.h"
#include "svg/svg_text.h"
#include "text/text.h"

namespace cv::svg {

namespace {

// Every coordinate is followed by one space, so every path element ends in exactly one space.
// `append_path_data` trims that last space on the strength of this.
void append_point(std::string& out, Point p) {
  append_fixed3(out, p.x);
  out += ' ';
  append_fixed3(out, p.y);
  out += ' ';
}

// Stroke attributes shared by paths and markers; markers carry no dash array.
void append_stroke(std::string& out, const std::optional<Stroke>& stroke, bool with_dash) {
  // No width, cap, join or dash attribute follows a missing stroke.
  if (!stroke) {
    out += " stroke=\"none\"";
    return;
  }
  out += " stroke=\"";
  append_color(out, stroke->color);
  out += "\" stroke-width=\"";
  append_fixed3(out, stroke->width);
  out += '"';
  append_alpha_attr(out, "stroke-opacity", stroke->color.a);
  // Any other cap or join writes no attribute and so leaves the SVG defaults, butt and miter.
  if (stroke->cap == LineCap::Round) out += " stroke-linecap=\"round\"";
  if (stroke->cap == LineCap::Square) out += " stroke-linecap=\"square\"";
  if (stroke->join == LineJoin::Round) out += " stroke-linejoin=\"round\"";
  if (stroke->join == LineJoin::Bevel) out += " stroke-linejoin=\"bevel\"";
  // Values are joined by commas, so a dash of {3, 1.5} becomes "3.000,1.500".
  if (with_dash && stroke->dash) {
    out += " stroke-dasharray=\"";
    for (size_t i = 0; i < stroke->dash->size(); ++i) {
      if (i > 0) out += ',';
      append_fixed3(out, (*stroke->dash)[i]);
    }
    out += '"';
  }
}

// Nonzero is the SVG default, so only even-odd needs an attribute.
void append_fill_rule(std::string& out, FillRule rule) {
  if (rule == FillRule::EvenOdd) out += " fill-rule=\"evenodd\"";
}

// The attribute order is path data, fill (or "none"), fill opacity, fill rule, then the stroke
// with its dash array.
void render_path(SvgWriter& w, const PathNode& node) {
  std::string& out = w.body;
  out += "<path d=\"";
  append_path_data(out, node.path);
  out += "\" fill=\"";
  if (node.fill) {
    append_color(out, *node.fill);
    out += '"';
    append_alpha_attr(out, "fill-opacity", node.fill->a);
  } else {
    out += "none\"";
  }
  append_fill_rule(out, node.fill_rule);
  append_stroke(out, node.stroke, true);
  out += "/>\n";
}

// With no positions nothing is written, not even the shape in `defs`, and the marker counter does
// not advance. Otherwise the shape is defined once as m0, m1, … and each mark is a `<use>` offset
// by its position, inside a group that carries the shared fill and stroke.
void render_markers(SvgWriter& w, const MarkersNode& node) {
  if (node.positions.empty()) return;
  std::string id = "m";
  id += std::to_string(w.marker_count++);
  w.defs += "<path id=\"" + id + "\" d=\"";
  append_path_data(w.defs, node.path);
  w.defs += "\"/>\n";

  std::string& out = w.body;
  out += "<g";
  if (node.fill) {
    out += " fill=\"";
    append_color(out, *node.fill);
    out += '"';
    // With a colour list every mark sets its own fill; a group opacity would be inherited by the
    // opaque marks, which must stay opaque.
    if (!node.colors) append_alpha_attr(out, "fill-opacity", node.fill->a);
  } else {
    out += " fill=\"none\"";
  }
  append_fill_rule(out, node.fill_rule);
  append_stroke(out, node.stroke, false);
  out += ">\n";

  // Positions and the colour list are indexed by the same i, so each must hold at least
  // `mark_count()` entries.
  const size_t count = node.mark_count();
  for (size_t i = 0; i < count; ++i) {
    out += "<use xlink:href=\"#" + id + "\" x=\"";
    append_fixed3(out, node.positions[i].x);
    out += "\" y=\"";
    append_fixed3(out, node.positions[i].y);
    out += '"';
    if (node.colors) {
      const Color c = (*node.colors)[i];
      out += " fill=\"";
      append_color(out, c);
      out += '"';
      append_alpha_attr(out, "fill-opacity", c.a);
    }
    out += "/>\n";
  }
  out += "</g>\n";
}

// The matrix is written as matrix(a,b,c,d,e,f) only when it differs from identity, and opacity
// only below 1. A clip becomes a `<clipPath>` in `defs` whose coordinates are read in the user
// space of the `<g>` that refers to it.
void render_group(SvgWriter& w, const Group& group) {
  std::string attrs;
  const Affine& t = group.transform;
  if (!(t == Affine::identity())) {  // NaN entries compare unequal, so they are written
    attrs += " transform=\"matrix(";
    const double entries[] = {t.a, t.b, t.c, t.d, t.e, t.f};
    for (int i = 0; i < 6; ++i) {
      if (i > 0) attrs += ',';
      append_fixed3(attrs, entries[i]);
    }
    attrs += ")\"";
  }
  if (group.opacity < 1.0f) {
    attrs += " opacity=\"";
    append_fixed3(attrs, group.opacity);
    attrs += '"';
  }
  if (group.clip) {
    std::string id = "clip";
    id += std::to_string(w.clip_count++);
    w.defs += "<clipPath id=\"" + id + "\" clipPathUnits=\"userSpaceOnUse\"><path d=\"";
    append_path_data(w.defs, group.clip->path);
    w.defs += '"';
    if (group.clip->fill_rule == FillRule::EvenOdd) w.defs += " clip-rule=\"evenodd\"";
    w.defs += "/></clipPath>\n";
    attrs += " clip-path=\"url(#" + id + ")\"";
  }
  w.body += "<g";
  w.body += attrs;
  w.body += ">\n";
  // The outer transform is saved and restored so siblings rendered after this group see it again.
  // Children see the group's transform composed onto it.
  const Affine saved = w.ctm;
  w.ctm = saved.then_inner(t);
  for (const Node& child : group.children) render_node(w, child);
  w.ctm = saved;
  w.body += "</g>\n";
}

// The face is embedded as a base64 data URL, and `name` is written between single quotes as given.
void font_face_rule(std::string& css, const std::string& name, const uint8_t* data, size_t size) {
  css += "@font-face{font-family:'" + name + "';src:url(data:font/ttf;base64,";
  codec::append_base64(css, data, size);
  css += ") format('truetype');}\n";
}

// The walk is depth first, and each face is registered the first time any run uses it, which fixes
// its index and family name. Each run's UTF-8 text is decoded into code points and added to that
// face's character set, so duplicates collapse.
void collect_faces(const std::vector<Node>& nodes, SvgWriter& w) {
  for (const Node& node : nodes) {
    if (const auto* text = std::get_if<TextNode>(&node)) {
      for (const GlyphRun& run : text->runs) {
        std::set<char32_t>& chars = w.used_chars[w.font_number(run.font)];
        for (size_t at = 0; at < run.text.size();) {
          auto [c, length] = text::decode_utf8(run.text, at);
          chars.insert(c);
          at += length;
        }
      }
    } else if (const auto* group = std::get_if<Group>(&node)) {
      collect_faces(group->children, w);
    }
  }
}

}  // namespace

// Faces are matched by the address of their shared bytes. The result is null for a face that
// `font_number` never registered.
const std::string* SvgWriter::font_family(const FontData& font) const {
  for (const auto& [identity, name] : fonts) {
    if (identity == font.data.get()) return &name;
  }
  return nullptr;
}

// `fonts`, `used_chars` and `faces` grow together, so one index addresses all three. For example,
// a third distinct face gets index 2 and a family name ending in "2".
size_t SvgWriter::font_number(const FontData& font) {
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (fonts[i].first == font.data.get()) return i;
  }
  fonts.emplace_back(font.data.get(), "CorvantaFont" + std::to_string(fonts.size()));
  used_chars.emplace_back();
  // The face stays referenced by the scene for the whole document, so its address stays its own.
  faces.push_back(font);
  return fonts.size() - 1;
}

void append_path_data(std::string& out, const Path& elements) {
  const size_t start = out.size();
  for (const PathElement& element : elements) {
    std::visit(
        [&out](const auto& e) {
          using T = std::decay_t<decltype(e)>;
          if constexpr (std::is_same_v<T, MoveTo>) {
            out += 'M';
            append_point(out, e.p);
          } else if constexpr (std::is_same_v<T, LineTo>) {
            out += 'L';
            append_point(out, e.p);
          } else if constexpr (std::is_same_v<T, QuadTo>) {
            out += 'Q';
            append_point(out, e.c);
            append_point(out, e.p);
          } else if constexpr (std::is_same_v<T, CurveTo>) {
            out += 'C';
            append_point(out, e.c1);
            append_point(out, e.c2);
            append_point(out, e.p);
          } else {
            out += "Z ";
          }
        },
        element);
  }
  if (out.size() > start) out.pop_back();  // every element ends in exactly one space
}

std::string path_data(const Path& elements) {
  std::string out;
  append_path_data(out, elements);
  return out;
}

// Faces are registered even when text is drawn as paths; only the CSS is skipped then.
void collect_fonts(const std::vector<Node>& nodes, SvgWriter& writer, std::string& css) {
  collect_faces(nodes, writer);
  if (writer.options.text_as_paths) return;
  for (size_t i = 0; i < writer.fonts.size(); ++i) {
    const FontData& font = writer.faces[i];
    const std::string& name = writer.fonts[i].second;
    // Subsetting uses the characters collected for that face index. A subset that cannot be made
    // falls through to the whole file.
    if (writer.options.subset_fonts) {
      if (auto subset = svg::subset_for_web(font, writer.used_chars[i])) {
        font_face_rule(css, name, subset->data(), subset->size());
        continue;
      }
    }
    // The whole file: also the fallback for a face that cannot be cut down.
    if (font.data) {
      font_face_rule(css, name, font.data->data(), font.data->size());
    } else {
      font_face_rule(css, name, nullptr, 0);
    }
  }
}

// The node is visited through its variant base. A type matched by none of the branches writes
// nothing.
void render_node(SvgWriter& writer, const Node& node) {
  std::visit(
      [&writer](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, PathNode>) render_path(writer, v);
        if constexpr (std::is_same_v<T, TextNode>) render_text(writer, v);
        if constexpr (std::is_same_v<T, ImageNode>) render_image(writer, v);
        if constexpr (std::is_same_v<T, MarkersNode>) render_markers(writer, v);
        if constexpr (std::is_same_v<T, Group>) render_group(writer, v);
      },
      static_cast<const Node::variant&>(node));
}

// Fonts are collected before any node renders, so every face and its character set are known
// before text or subsets are produced.
std::string SvgWriter::render(const Scene& scene, double dpi, SvgOptions options) {
  SvgWriter w;
  w.dpi = dpi;
  w.options = options;
  std::string css;
  collect_fonts(scene.nodes, w, css);
  for (const Node& node : scene.nodes) render_node(w, node);

  std::string out;
  // The 256 extra bytes cover the header and the root element.
  out.reserve(css.size() + w.defs.size() + w.body.size() + 256);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
  std::string w_text, h_text;
  // The same shortest numbers serve as the size in points and as the viewBox, so one user unit is
  // one point. A 612 by 792 page gives width="612pt" and viewBox="0 0 612 792".
  svg::append_shortest(w_text, scene.width);
  svg::append_shortest(h_text, scene.height);
  out += " width=\"" + w_text + "pt\" height=\"" + h_text + "pt\" viewBox=\"0 0 " + w_text + ' ' +
         h_text + "\">\n";
  // `<defs>` is left out when there are no font rules, clip paths or marker shapes.
  if (!css.empty() || !w.defs.empty()) {
    out += "<defs>";
    if (!css.empty()) {
      out += "<style>\n";
      out += css;
      out += "</style>";
    }
    out += w.defs;
    out += "</defs>\n";
  }
  out += w.body;
  out += "</svg>\n";
  return out;
}

}  // namespace cv::svg
