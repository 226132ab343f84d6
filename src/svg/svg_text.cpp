#include "svg/svg_text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "svg/svg_format.h"
#include "text/text.h"

namespace cv::svg {

// A viewer lays text out per character and shapes it itself, so per-glyph positions cannot
// describe ligatures, combining marks or right-to-left runs. A run is written as text that the
// viewer shapes as the page was shaped: the run's characters in logical order, in the run's own
// face. Every cluster (the characters one group of glyphs was shaped from) starts a chunk at its
// own position, in its own direction with the viewer's reordering overridden, so neither a
// viewer's bidirectional algorithm nor its rounding of advances can move what the page drew; only
// letters of joining scripts (Arabic and its kin) share a chunk with the letter before them,
// because a viewer shapes each chunk on its own and would lose their joined forms. A cluster the
// viewer could not reproduce from its characters (a glyph the face's own shaping of the text does
// not give, such as a math size variant, or the .notdef glyph of a character the face lacks,
// which a viewer would take from another font) is drawn from its outlines; its characters stay in
// the text, transparent, so that the document still reads, searches and selects as the string.

namespace {

using text::decode_utf8;
using text::OpenFace;

struct Cluster {
  size_t begin = 0, end = 0;   // byte range of the characters in the run's text
  std::vector<size_t> glyphs;  // indices into the run's glyphs, in visual order
  bool as_outlines = false;
};

// Letters whose form depends on their neighbours: Arabic, Syriac, Thaana, N'Ko, Samaritan,
// Mandaic and the Arabic presentation forms, and the joiners that control them.
bool joins(char32_t c) {
  return (c >= 0x0600 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || c == 0x200C || c == 0x200D;
}

bool starts_joined(const GlyphRun& run, const Cluster& c) {
  return c.begin < c.end && joins(decode_utf8(run.text, c.begin).first);
}

// Strong right-to-left letters: Hebrew, Arabic and their kin, their presentation forms, and the
// right-to-left blocks outside the basic plane.
bool right_to_left(char32_t c) {
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
         (c >= 0x1E800 && c <= 0x1EFFF);
}

// The run's clusters in logical order (ascending byte offset); the first one starts at byte 0.
std::vector<Cluster> clusters_of(const GlyphRun& run) {
  std::map<uint32_t, std::vector<size_t>> by_offset;
  for (size_t i = 0; i < run.glyphs.size(); ++i) by_offset[run.glyphs[i].cluster].push_back(i);
  std::vector<Cluster> out;
  out.reserve(by_offset.size());
  for (auto& [offset, glyphs] : by_offset) {
    Cluster c;
    c.begin = out.empty() ? 0 : std::min<size_t>(offset, run.text.size());
    c.glyphs = std::move(glyphs);
    if (!out.empty()) out.back().end = c.begin;
    out.push_back(std::move(c));
  }
  if (!out.empty()) out.back().end = run.text.size();
  return out;
}

// Marks the clusters whose glyphs the face's own shaping of the run's text does not give, or
// that draw the .notdef glyph.
void mark_outline_clusters(const GlyphRun& run, std::vector<Cluster>& clusters) {
  const GlyphRun natural = text::shape_text(run.font, run.text, run.size);
  std::map<uint32_t, std::vector<uint16_t>> natural_ids;
  for (const PositionedGlyph& g : natural.glyphs) natural_ids[g.cluster].push_back(g.id);
  for (Cluster& c : clusters) {
    const uint32_t key = run.glyphs[c.glyphs.front()].cluster;
    std::vector<uint16_t> ids;
    for (size_t i : c.glyphs) ids.push_back(run.glyphs[i].id);
    auto found = natural_ids.find(key);
    c.as_outlines = found == natural_ids.end() || found->second != ids ||
                    std::find(ids.begin(), ids.end(), uint16_t(0)) != ids.end();
  }
}

// Pen position of every glyph (its origin before its own offset), from the first glyph that
// advances: bases carry no offset, marks may.
struct Pens {
  std::vector<double> x;
  double baseline = 0;
};
Pens pens_of(const GlyphRun& run) {
  Pens p;
  size_t k = 0;
  while (k < run.glyphs.size() && run.glyphs[k].advance == 0) ++k;
  if (k == run.glyphs.size()) k = 0;
  double pen = run.glyphs[k].x;
  for (size_t j = 0; j < k; ++j) pen -= run.glyphs[j].advance;
  p.baseline = run.glyphs[k].y;
  p.x.reserve(run.glyphs.size());
  for (const PositionedGlyph& g : run.glyphs) {
    p.x.push_back(pen);
    pen += g.advance;
  }
  return p;
}

void append_paint(std::string& out, const TextNode& node) {
  out += " fill=\"";
  append_color(out, node.color);
  out += '"';
  append_alpha_attr(out, "opacity", node.color.a);
}

// "g{face}_{glyph}", defined in the document's definitions on first use; nothing for a glyph
// without contours, which needs no element.
std::optional<std::string> define_glyph(SvgWriter& w, size_t face_number, const OpenFace& face,
                                        uint16_t glyph) {
  std::string id(1, 'g');
  id += std::to_string(face_number);
  id += '_';
  id += std::to_string(glyph);
  auto [it, inserted] = w.glyph_defs.try_emplace({face_number, glyph}, false);
  if (inserted) {
    const Path outline = text::glyph_outline(face, glyph);
    it->second = !outline.empty();
    if (it->second) {
      w.defs += "<path id=\"" + id + "\" d=\"";
      append_path_data(w.defs, outline);
      w.defs += "\"/>\n";
    }
  }
  if (!it->second) return std::nullopt;
  return id;
}

// One <use> per glyph with contours, in a group painted with the node's colour.
void append_outlines(SvgWriter& w, const TextNode& node, const GlyphRun& run,
                     const std::vector<size_t>& glyphs, size_t face_number, const OpenFace& face) {
  std::string uses;
  for (size_t i : glyphs) {
    const PositionedGlyph& g = run.glyphs[i];
    const auto id = define_glyph(w, face_number, face, g.id);
    if (!id) continue;
    uses += "<use xlink:href=\"#";
    uses += *id;
    uses += "\" transform=\"translate(";
    append_fixed3(uses, node.x + double(g.x));
    uses += ' ';
    append_fixed3(uses, node.y + double(g.y));
    uses += ") scale(";
    // Scales are far below one unit of the three-decimal form: written exactly.
    append_shortest(uses, double(run.size) / double(face.upem()));
    uses += ")\"/>\n";
  }
  if (uses.empty()) return;
  w.body += "<g";
  append_paint(w.body, node);
  w.body += ">\n";
  w.body += uses;
  w.body += "</g>\n";
}

// Digits, spaces and punctuation: no direction of their own.
bool neutral(char32_t c) {
  return (c < 0x80 && !((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) || (c >= 0xA0 && c <= 0xBF) ||
         (c >= 0x2000 && c <= 0x206F);
}

struct Chunk {
  size_t first = 0, last = 0;  // clusters [first, last)
  bool rtl = false;
};

// Consecutive clusters in logical order; a chunk goes right to left when it starts with a
// right-to-left letter (the shaper laid its letters out so), left to right when it starts with
// another letter, and keeps the direction before it when it starts with a neutral character (so
// that a right-to-left sentence stays one element); a bracket goes the way its drawn form shows.
// A chunk of one cluster lands where it belongs either way, since its start is taken on its own
// side.
// Brackets and the like take their mirrored form when laid out right to left; the glyph the
// page drew tells which way the shaper took them. Nothing for other characters.
std::optional<bool> mirrored(const OpenFace* face, const GlyphRun& run, const Cluster& c,
                             char32_t lead) {
  static constexpr std::u32string_view PAIRED = U"()<>[]{}\u00ab\u00bb\u2039\u203a";
  if (!face || c.glyphs.size() != 1 || PAIRED.find(lead) == std::u32string_view::npos) {
    return std::nullopt;
  }
  hb_codepoint_t nominal = 0;
  if (!hb_font_get_nominal_glyph(face->font(), lead, &nominal)) return std::nullopt;
  return run.glyphs[c.glyphs.front()].id != nominal;
}

std::vector<Chunk> chunks_of(const GlyphRun& run, const std::vector<Cluster>& clusters,
                             const OpenFace* face) {
  std::vector<Chunk> out;
  for (size_t first = 0; first < clusters.size();) {
    size_t last = first + 1;
    while (last < clusters.size() && !clusters[first].as_outlines && !clusters[last].as_outlines &&
           starts_joined(run, clusters[last - 1]) && starts_joined(run, clusters[last])) {
      ++last;
    }
    const Cluster& c = clusters[first];
    const char32_t lead = c.begin < c.end ? decode_utf8(run.text, c.begin).first : U' ';
    bool rtl = neutral(lead) ? !out.empty() && out.back().rtl : right_to_left(lead);
    if (auto m = mirrored(face, run, c, lead)) rtl = *m;
    out.push_back({first, last, rtl});
    first = last;
  }
  return out;
}

void open_text(std::string& out, const SvgWriter& w, const TextNode& node, const GlyphRun& run,
               bool rtl) {
  const std::string* family = w.font_family(run.font);
  out += "<text font-family=\"'";
  out += family ? *family : "sans-serif";
  out += "', sans-serif\" font-size=\"";
  append_shortest(out, run.size);
  out += '"';
  append_paint(out, node);
  out += rtl ? " direction=\"rtl\"" : " direction=\"ltr\"";
  // Outlines at their exact size and position, unhinted, as the page draws them.
  out += " unicode-bidi=\"bidi-override\" text-rendering=\"geometricPrecision\"";
  out += " xml:space=\"preserve\">";
}

// One <text> per stretch of chunks in one direction, each chunk a positioned <tspan>.
void append_text_run(SvgWriter& w, const TextNode& node, const GlyphRun& run,
                     const std::vector<Cluster>& clusters, const OpenFace* face) {
  std::string& out = w.body;
  const Pens pens = pens_of(run);
  const std::vector<Chunk> chunks = chunks_of(run, clusters, face);
  for (size_t k = 0; k < chunks.size(); ++k) {
    const Chunk& chunk = chunks[k];
    if (k == 0 || chunks[k - 1].rtl != chunk.rtl) open_text(out, w, node, run, chunk.rtl);
    // A chunk starts at its start side: the left edge of its glyphs, or the right edge when it
    // goes right to left.
    double start = chunk.rtl ? -HUGE_VAL : HUGE_VAL;
    for (size_t c = chunk.first; c < chunk.last; ++c) {
      for (size_t i : clusters[c].glyphs) {
        start = chunk.rtl ? std::max(start, pens.x[i] + run.glyphs[i].advance)
                          : std::min(start, pens.x[i]);
      }
    }
    out += "<tspan x=\"";
    append_fixed3(out, node.x + start);
    out += "\" y=\"";
    append_fixed3(out, node.y + pens.baseline);
    out += '"';
    if (clusters[chunk.first].as_outlines) out += " fill-opacity=\"0\"";
    out += '>';
    const size_t begin = clusters[chunk.first].begin, end = clusters[chunk.last - 1].end;
    append_escaped_text(out, std::string_view(run.text).substr(begin, end - begin));
    out += "</tspan>";
    if (k + 1 == chunks.size() || chunks[k + 1].rtl != chunk.rtl) out += "</text>\n";
  }
}

}  // namespace

void render_text(SvgWriter& w, const TextNode& node) {
  for (const GlyphRun& run : node.runs) {
    if (run.glyphs.empty()) continue;
    const auto face = text::open_face_cached(run.font);
    const size_t face_number = w.font_number(run.font);
    std::vector<size_t> all(run.glyphs.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    if (w.options.text_as_paths && face) {
      append_outlines(w, node, run, all, face_number, *face);
      continue;
    }
    std::vector<Cluster> clusters = clusters_of(run);
    // A face the shaper cannot open leaves nothing to compare with or draw from: plain text.
    if (face) mark_outline_clusters(run, clusters);
    append_text_run(w, node, run, clusters, face.get());
    std::vector<size_t> outlined;
    for (const Cluster& c : clusters) {
      if (c.as_outlines) outlined.insert(outlined.end(), c.glyphs.begin(), c.glyphs.end());
    }
    if (!outlined.empty()) append_outlines(w, node, run, outlined, face_number, *face);
  }
}

}  // namespace cv::svg
