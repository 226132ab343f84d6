#include <cmath>

#include "pdf/pdf_document.h"
#include "pdf/pdf_syntax.h"

namespace cv::pdf {
namespace {

void append_numbers(std::string& out, std::initializer_list<float> values) {
  for (float v : values) {
    append_number(out, v);
    out += ' ';
  }
}

void append_color(std::string& out, Color c, const char* op) {
  append_numbers(out, {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f});
  out += op;
  out += '\n';
}

float alpha_of(Color c) { return std::min(c.a / 255.0f, 1.0f); }

void append_hex_glyph(std::string& out, uint16_t id) {
  static const char HEX[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(id >> shift) & 15];
}

// Whether a character belongs to a right-to-left script (Hebrew, Arabic, Syriac, Thaana, N'Ko and
// the other scripts of those blocks, their presentation forms and the historic RTL planes).
bool right_to_left(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
         (c >= 0x1E800 && c <= 0x1EFFF);
}

// The text of a cluster in drawing order. Readers put a line's characters in logical order by
// reversing its right-to-left stretches, including the several characters one glyph stands for
// (a lam-alef ligature, a letter with its marks), so those are written as drawn: reversed.
std::string drawing_order(std::string_view utf8) {
  const auto continuation = [](char c) { return (uint8_t(c) & 0xC0) == 0x80; };
  const std::u16string units = utf8_to_utf16(utf8.substr(0, 4));
  if (units.empty()) return {};
  char32_t first = units[0];
  if (first >= 0xD800 && first < 0xDC00 && units.size() > 1) {
    first = 0x10000 + ((first - 0xD800) << 10) + (units[1] - 0xDC00);
  }
  if (!right_to_left(first)) return std::string(utf8);
  std::string out;
  for (size_t end = utf8.size(); end > 0;) {
    size_t start = end - 1;
    while (start > 0 && continuation(utf8[start])) --start;
    out.append(utf8.substr(start, end - start));
    end = start;
  }
  return out;
}

}  // namespace

PdfSurface::PdfSurface(PdfDocument& doc, float width, float height)
    : doc_(&doc), width_(width), height_(height) {
  // The page's content runs in a y-down space with its origin at the top-left corner.
  const Affine flip{1, 0, 0, -1, 0, double(height)};
  frames_.push_back({FrameKind::Page, "", flip, 1, 1});
  top().content = "1 0 0 -1 0 " + pdf_number(height) + " cm\n";
}

void PdfSurface::push_frame(FrameKind kind, float fill_alpha, float stroke_alpha) {
  const Affine ctm = top().ctm;
  frames_.push_back({kind, "", ctm, fill_alpha, stroke_alpha});
}

void PdfSurface::set_fill(std::optional<Color> color, FillRule rule) {
  fill_ = color;
  fill_rule_ = rule;
}

void PdfSurface::set_stroke(std::optional<PdfStroke> stroke) { stroke_ = std::move(stroke); }

void PdfSurface::set_alphas(float fill_alpha, float stroke_alpha) {
  Frame& f = top();
  // A side whose state is unknown (at the start of a form) is made opaque: what it inherited
  // from the caller must not show through, and -1 is no alpha a reader accepts.
  if (fill_alpha < 0) fill_alpha = 1;
  if (stroke_alpha < 0) stroke_alpha = 1;
  if (f.fill_alpha == fill_alpha && f.stroke_alpha == stroke_alpha) return;
  f.content += doc_->ext_gstate(fill_alpha, stroke_alpha) + " gs\n";
  f.fill_alpha = fill_alpha, f.stroke_alpha = stroke_alpha;
}

void PdfSurface::draw_path(const PdfPath& path) {
  if (!fill_ && !stroke_) return;
  set_alphas(fill_ ? alpha_of(*fill_) : top().fill_alpha,
             stroke_ ? alpha_of(stroke_->color) : top().stroke_alpha);
  std::string& out = top().content;
  if (fill_) append_color(out, *fill_, "rg");
  if (stroke_) {
    append_color(out, stroke_->color, "RG");
    append_numbers(out, {stroke_->width});
    out += "w " + std::to_string(int(stroke_->cap)) + " J " + std::to_string(int(stroke_->join)) +
           " j ";
    append_numbers(out, {stroke_->miter_limit});
    out += "M [";
    for (float d : stroke_->dash) append_numbers(out, {d});
    out += "] 0 d\n";
  }
  out += path.ops;
  const bool even_odd = fill_rule_ == FillRule::EvenOdd;
  if (fill_ && stroke_)
    out += even_odd ? "B*\n" : "B\n";
  else if (fill_)
    out += even_odd ? "f*\n" : "f\n";
  else
    out += "S\n";
}

void PdfSurface::push_transform(const Affine& m) {
  const Affine f{float(m.a), float(m.b), float(m.c), float(m.d), float(m.e), float(m.f)};
  push_frame(FrameKind::Save, top().fill_alpha, top().stroke_alpha);
  std::string& out = top().content;
  out += "q ";
  append_numbers(out, {float(f.a), float(f.b), float(f.c), float(f.d), float(f.e), float(f.f)});
  out += "cm\n";
  top().ctm = top().ctm.then_inner(f);
}

void PdfSurface::push_clip(const PdfPath& path, FillRule rule) {
  push_frame(FrameKind::Save, top().fill_alpha, top().stroke_alpha);
  top().content += "q\n" + path.ops + (rule == FillRule::EvenOdd ? "W* n\n" : "W n\n");
}

void PdfSurface::push_opacity(float opacity) {
  if (opacity < 1.0f) {
    // Transparency groups start with opaque constant alphas.
    push_frame(FrameKind::Group, 1, 1);
    top().opacity = opacity;
  } else {
    push_frame(FrameKind::Save, top().fill_alpha, top().stroke_alpha);
    top().content += "q\n";
  }
}

void PdfSurface::pop() {
  if (frames_.size() <= 1) fail_internal("PDF surface popped more than it pushed");
  Frame frame = std::move(top());
  frames_.pop_back();
  switch (frame.kind) {
    case FrameKind::Group: {
      // The group's bounds are the page, seen from the group's own space.
      PdfBox box;
      const Affine& m = frame.ctm;
      const double det = m.a * m.d - m.b * m.c;
      if (std::isfinite(det) && det != 0) {
        const Affine inv{m.d / det,
                         -m.b / det,
                         -m.c / det,
                         m.a / det,
                         (m.c * m.f - m.d * m.e) / det,
                         (m.b * m.e - m.a * m.f) / det};
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (Point corner :
             {Point{0, 0}, Point{width_, 0}, Point{0, height_}, Point{width_, height_}}) {
          const Point p = inv.apply(corner);
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
          x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        box = {float(x0 - 1), float(y0 - 1), float(x1 + 1), float(y1 + 1)};
      }
      const std::string form = doc_->add_form(frame.content, box, true);
      std::string& out = top().content;
      out += "q " + doc_->ext_gstate(frame.opacity, frame.opacity) + " gs " + form + " Do Q\n";
      break;
    }
    case FrameKind::Form:
      fail_internal("PDF form recording closed by pop");
    default:
      top().content += frame.content + "Q\n";
  }
}

void PdfSurface::draw_glyphs(size_t font, float x, float y, float size,
                             const std::vector<PdfGlyph>& glyphs, std::string_view text) {
  PdfFont& f = *doc_->fonts_.at(font).first;
  const auto text_of = [&](const PdfGlyph& g) {
    const uint32_t end = std::min<uint32_t>(g.text_end, uint32_t(text.size()));
    const uint32_t start = std::min(g.text_start, end);
    return drawing_order(text.substr(start, end - start));
  };
  const auto same_cluster = [](const PdfGlyph& a, const PdfGlyph& b) {
    return a.text_start == b.text_start && a.text_end == b.text_end;
  };
  // Clusters as [first, last) glyph ranges, each with whether the font maps it back to its text.
  struct Cluster {
    size_t first, last;
    bool mapped;
  };
  std::vector<Cluster> clusters;
  for (size_t i = 0; i < glyphs.size();) {
    size_t last = i + 1;
    while (last < glyphs.size() && same_cluster(glyphs[last], glyphs[i])) ++last;
    // The text goes with the widest glyph (the base, not a mark placed over it), so that a reader
    // that spaces words by glyph extents sees it where it is drawn.
    size_t carrier = i;
    for (size_t k = i + 1; k < last; ++k) {
      if (glyphs[k].x_advance > glyphs[carrier].x_advance) carrier = k;
    }
    bool mapped = f.use(glyphs[carrier].id, utf8_to_utf16(text_of(glyphs[carrier])));
    for (size_t k = i; k < last; ++k) {
      if (k != carrier) mapped &= f.use(glyphs[k].id, u"");
    }
    clusters.push_back({i, last, mapped});
    i = last;
  }
  if (!(std::isfinite(size) && size != 0) || glyphs.empty()) return;
  set_alphas(fill_ ? alpha_of(*fill_) : 1.0f, top().stroke_alpha);
  std::string& out = top().content;
  if (fill_) append_color(out, *fill_, "rg");
  out += "BT\n" + doc_->resource(doc_->font_names_, 'F', doc_->fonts_[font].second) + ' ';
  append_numbers(out, {size});
  out += "Tf\n";
  // Glyphs sharing a baseline go into one TJ array, positioned by adjustments relative to the
  // font's own advances; a change of baseline, or a cluster marked with its actual text, starts a
  // new text matrix.
  bool open = false;
  double pen = 0, line_y = 0, expected_x = 0;
  for (const Cluster& cluster : clusters) {
    if (!cluster.mapped) {
      if (open) out += "] TJ\n";
      open = false;
      out += "/Span <</ActualText " + pdf_text_string(text_of(glyphs[cluster.first])) + ">> BDC\n";
    }
    for (size_t i = cluster.first; i < cluster.last; ++i) {
      const PdfGlyph& g = glyphs[i];
      const double gx = double(x) + pen + double(g.x_offset) * size;
      const double gy = double(y) - double(g.y_offset) * size;
      pen += double(g.x_advance) * size;
      if (!open || gy != line_y) {
        if (open) out += "] TJ\n";
        out += "1 0 0 -1 ";
        append_numbers(out, {float(gx), float(gy)});
        out += "Tm [";
        open = true;
        line_y = gy;
      } else if (const double gap = expected_x - gx; gap != 0) {
        append_number(out, float(gap * 1000.0 / size));
      }
      out += '<';
      append_hex_glyph(out, g.id);
      out += '>';
      expected_x = gx + double(f.width(g.id)) / 1000.0 * size;
    }
    if (!cluster.mapped) {
      out += "] TJ\nEMC\n";
      open = false;
    }
  }
  if (open) out += "] TJ\n";
  out += "ET\n";
}

void PdfSurface::draw_image(const std::string& image, float w, float h) {
  // Images are painted with the fill alpha: a translucent fill drawn before must not fade them.
  set_alphas(1, top().stroke_alpha);
  std::string& out = top().content;
  out += "q ";
  append_numbers(out, {w, 0, 0, -h, 0, h});
  out += "cm " + image + " Do Q\n";
}

void PdfSurface::begin_form() { push_frame(FrameKind::Form, -1, -1); }

std::string PdfSurface::end_form(PdfBox bbox) {
  if (top().kind != FrameKind::Form) fail_internal("PDF form recording not open");
  std::string content = std::move(top().content);
  frames_.pop_back();
  return doc_->add_form(content, bbox, false);
}

void PdfSurface::draw_form(const std::string& form) { top().content += form + " Do\n"; }

void PdfSurface::begin_marked_content(std::string_view tag, int mcid) {
  top().content += pdf_name(tag) + " <</MCID " + std::to_string(mcid) + ">> BDC\n";
}

void PdfSurface::end_marked_content() { top().content += "EMC\n"; }

}  // namespace cv::pdf
