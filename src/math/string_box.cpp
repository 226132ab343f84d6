/*
 * Lays out strings that mix plain text with $-delimited math, and turns the resulting box into
 * scene nodes. string_box cuts the string with split_segments. Math pieces are typeset by an
 * Engine over their decoded code points, and text pieces are shaped in the body face with the
 * fallback chain. The pieces are then placed left to right on one baseline. unknown_commands runs
 * the same math path only to gather the names each engine did not know, while box_nodes walks a
 * finished box's drawing.
 */
#include "math/string_box.h"

#include <algorithm>

#include "math/engine.h"
#include "math/segments.h"
#include "text/text.h"

namespace cv::math {

namespace {

const FontData& text_face(const text::MathFonts& fonts) {
  // Body faces are indexed bold*2 + italic, so regular is 0, italic 1, bold 2 and bold italic 3.
  return fonts.body[size_t(fonts.bold) * 2 + size_t(fonts.italic)];
}

// Advances by the byte length decode_utf8 reports for each character, collecting one code point
// per step.
std::u32string decode(std::string_view text) {
  std::u32string chars;
  for (size_t at = 0; at < text.size();) {
    auto [c, len] = text::decode_utf8(text, at);
    chars.push_back(c);
    at += len;
  }
  return chars;
}

// Calls `segment(is_math, text)` for each non-empty piece; returns false (and calls nothing) when
// the string is plain text throughout.
template <typename Segment>
bool for_each_segment(std::string_view text, Segment segment) {
  // A string with an escaped "\$" still contains '$', so it goes through the split, and its
  // backslash is dropped there.
  if (text.find('$') == text.npos) return false;
  for (auto& [is_math, piece] : split_segments(text)) {
    if (!piece.empty()) segment(is_math, piece);
  }
  return true;
}

Box typeset(Engine& engine, float size) {
  // Typesets the engine's whole text, from index 0 to its size, starting in STYLE_NORMAL at the
  // given size.
  return parse_list(engine, 0, engine.text().size(), STYLE_NORMAL, 0, size, false);
}

}  // namespace

Box text_box(const FontData& face, const std::vector<FontData>& fallbacks, std::string_view text,
             float size) {
  Box out;
  BoxBuilder build;
  // Width is the sum of every glyph advance across all runs. Ascent and depth are the largest of
  // any run's font, so a run in a taller fallback face raises the whole box.
  for (GlyphRun& run : text::shape_with_fallback(face, fallbacks, text, size)) {
    for (const PositionedGlyph& g : run.glyphs) out.width += g.advance;
    text::VMetrics m = text::font_vmetrics(run.font, size);
    out.ascent = std::max(out.ascent, double(m.ascent));
    out.depth = std::max(out.depth, double(m.descent));
    build.add(Draw::glyphs(std::move(run)));
  }
  out.drawing = build.finish();
  return out;
}

Box string_box(const text::MathFonts& fonts, std::string_view text, float size) {
  std::optional<MathFont> math = MathFont::open(fonts.math);
  // Without an openable math font no piece can be typeset, so the whole string, dollar signs
  // included, is shaped as text.
  if (!math) return text_box(text_face(fonts), fonts.fallbacks, text, size);
  std::optional<MathFont> extra;
  if (fonts.stix_extra) extra = MathFont::open(*fonts.stix_extra);
  std::vector<Box> pieces;
  bool mixed = for_each_segment(text, [&](bool is_math, const std::string& piece) {
    if (is_math) {
      Engine engine(decode(piece), fonts, *math, extra);
      pieces.push_back(typeset(engine, size));
    } else {
      pieces.push_back(text_box(text_face(fonts), fonts.fallbacks, piece, size));
    }
  });
  // No '$' anywhere, so the original string is shaped in one piece.
  if (!mixed) return text_box(text_face(fonts), fonts.fallbacks, text, size);
  // A single non-empty piece, such as "$x$", is returned as it is, keeping its own first, last and
  // italic fields.
  if (pieces.size() == 1) return std::move(pieces.front());
  Box out;
  BoxBuilder build;
  // Pieces abut: for "a$x$b" the math starts at a's width, and b starts after both.
  for (const Box& piece : pieces) {
    build.place(piece, out.width, 0);
    out.width += piece.width;
    out.ascent = std::max(out.ascent, piece.ascent);
    out.depth = std::max(out.depth, piece.depth);
  }
  out.drawing = build.finish();
  // Input such as "$$" yields only empty pieces, which are skipped, leaving a zero-size box here.
  if (!pieces.empty()) {
    out.first = pieces.front().first;
    out.last = pieces.back().last;
    out.italic = pieces.back().italic;
  }
  return out;
}

std::vector<std::string> unknown_commands(const text::MathFonts& fonts, std::string_view text,
                                          float size) {
  std::vector<std::string> names;
  std::optional<MathFont> math = MathFont::open(fonts.math);
  // string_box shapes everything as text in this case, so no command is reported.
  if (!math) return names;  // all plain text then
  std::optional<MathFont> extra;
  if (fonts.stix_extra) extra = MathFont::open(*fonts.stix_extra);
  for_each_segment(text, [&](bool is_math, const std::string& piece) {
    if (!is_math) return;
    Engine engine(decode(piece), fonts, *math, extra);
    // The box is discarded; typesetting runs only so the engine records the names it did not know.
    typeset(engine, size);
    names.insert(names.end(), engine.unknown_commands().begin(), engine.unknown_commands().end());
  });
  return names;
}

std::vector<Node> box_nodes(const Box& box, float x, float y, Color color) {
  std::vector<Node> nodes;
  size_t count = 0;
  // The first pass only counts elements so the vector is allocated once.
  box.drawing.visit([&](const Draw&, double, double, const std::optional<Color>&) { ++count; });
  nodes.reserve(count);
  box.drawing.visit(
      [&](const Draw& d, double dx, double dy, const std::optional<Color>& inherited) {
        // Own colour first, then the one inherited from the enclosing group, then the caller's
        // colour.
        Color c = d.color.value_or(inherited.value_or(color));
        if (d.kind == Draw::Kind::Run) {
          TextNode node;
          node.runs.push_back(d.run);
          // Origins are computed in single precision, like the position handed in.
          node.x = x + float(d.dx + dx);
          node.y = y + float(d.dy + dy);
          node.color = c;
          nodes.emplace_back(std::move(node));
          return;
        }
        PathNode node;
        node.path = d.path;
        // Moved first by the group offset from the visit, then by the box's position.
        translate_path(node.path, dx, dy);
        translate_path(node.path, x, y);
        if (d.kind == Draw::Kind::Fill) {
          node.fill = c;
        } else {
          node.stroke = Stroke{c, d.stroke_width, std::nullopt, LineCap::Round, LineJoin::Round};
        }
        nodes.emplace_back(std::move(node));
      });
  return nodes;
}

}  // namespace cv::math
