/*
 * Builds the glyph boxes a formula is made of, choosing for each character among the opened body
 * faces, the symbol face, the math face and the extra face. The constructor opens every face once.
 * After that, lengths and sizes come from the math face's MATH constants, with em fallbacks. Every
 * glyph box is built through face_for or plain_glyph_box. Styled boxes and variant outlines are
 * memoised in mutable maps keyed on exact size, so repeated requests reuse one box.
 */
#include "math/engine.h"

#include <algorithm>

#include "text/text.h"

namespace cv::math {

namespace {

// ASCII letters plus the Greek code ranges and the separate variant forms listed.
// select_styled_glyph sends these to the body faces, italic or upright by style.
bool is_letter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x0391 && c <= 0x03A9) ||
         (c >= 0x03B1 && c <= 0x03C9) || c == 0x03D1 || c == 0x03D5 || c == 0x03D6 || c == 0x03F0 ||
         c == 0x03F1 || c == 0x03F5;
}

bool is_greek_upright(char32_t c) {  // capitals and the symbol variants stay upright
  return (c >= 0x0391 && c <= 0x03A9) || c == 0x03D1 || c == 0x03D5 || c == 0x03D6 || c == 0x03F0 ||
         c == 0x03F1 || c == 0x03F5;
}

// Characters the body face draws upright before the math faces are asked.
bool is_upright_text_char(char32_t c) {
  if (c >= '0' && c <= '9') return true;
  static constexpr char32_t LIST[] = {
      '!',    '%',    '\'',   '(',    ')',    '+',    ',',    '.',    '/',    ':',
      ';',    '<',    '=',    '>',    '?',    '[',    '\\',   ']',    '|',    0x00AC,
      0x00B0, 0x00B1, 0x00B7, 0x00D7, 0x00F7, 0x2026, 0x2032, 0x2033, 0x2202, 0x2212,
      0x221E, 0x2190, 0x2192, 0x2194, 0x2248, 0x2260, 0x2261, 0x2264, 0x2265};
  return std::find(std::begin(LIST), std::end(LIST), c) != std::end(LIST);
}

std::string utf8(std::u32string_view chars) {
  std::string out;
  for (char32_t c : chars) out += text::encode_utf8(c);
  return out;
}

}  // namespace

GlyphRun single_glyph_run(const FontData& font, uint32_t glyph, char32_t c, double advance,
                          double size) {
  GlyphRun run;
  run.glyphs.push_back({0, 0, float(advance), 0, uint16_t(glyph)});
  run.text = text::encode_utf8(c);
  run.font = font;
  run.size = float(size);
  return run;
}

// text_ is declared before index_, so the index is built from the text already moved in. A body or
// symbol face that fails to open stays empty, and the lookups below pass over it.
Engine::Engine(std::u32string text, const text::MathFonts& fonts, MathFont math,
               std::optional<MathFont> extra)
    : text_(std::move(text)),
      index_(text_),
      fonts_(fonts),
      math_(std::move(math)),
      extra_(std::move(extra)) {
  for (size_t i = 0; i < 4; ++i) body_[i] = MathFont::open(fonts.body[i]);
  symbol_ = MathFont::open(fonts.symbol);
}

void Engine::report_unknown(std::u32string_view name) { unknown_.push_back(utf8(name)); }

// Example: 250 units in a 1000-unit face at 10 points gives 2.5. With no constant, the fallback
// 0.25 em at 10 points also gives 2.5.
double Engine::length(hb_ot_math_constant_t which, double fallback_em, double size) const {
  std::optional<double> units = math_.constant(which);
  return units ? *units * math_.scale(size) : fallback_em * size;
}

// Percentages that are missing or not positive fall back to 70 and 50. Level 1 assumes its size
// was already scaled by the script factor, so it divides that out. With the defaults, 10 at level
// 0 gives 7, 7 at level 1 gives 5, and level 2 keeps 5. Nothing goes below 4.
double Engine::child_size(double size, int level) const {
  double s = math_.constant(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN).value_or(0) / 100;
  double ss =
      math_.constant(HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN).value_or(0) / 100;
  if (s <= 0) s = 0.7;
  if (ss <= 0) ss = 0.5;
  double child = level <= 0 ? size * s : level == 1 ? size * ss / s : size;
  return std::max(child, 4.0);
}

// Gives nothing when the face does not map c, so callers can try the next face. No italic
// correction or first/last glyph info is set.
std::optional<Box> Engine::plain_glyph_box(const MathFont& face, char32_t c, double size) const {
  uint32_t g = face.glyph(c);
  if (g == 0) return std::nullopt;
  Box box;
  double advance = face.advance(g, size);
  GlyphBounds b = face.bounds(g);
  double scale = face.scale(size);
  box.drawing = Drawing::of(Draw::glyphs(single_glyph_run(face.data(), g, c, advance, size)));
  box.width = advance;
  box.ascent = std::max(b.y_max * scale, 0.0);
  box.depth = std::max(-b.y_min * scale, 0.0);
  return box;
}

const MathFont* Engine::face_for(char32_t c, uint32_t* glyph) const {
  *glyph = math_.glyph(c);
  if (*glyph != 0) return &math_;
  if (extra_) {
    *glyph = extra_->glyph(c);
    if (*glyph != 0) return &*extra_;
  }
  return &math_;  // glyph 0: the face's .notdef
}

// Never fails: an unmapped character draws the math face's glyph 0. first and last record the
// glyph, its size and whether the math face drew it.
Box Engine::math_glyph_box(char32_t c, double size) const {
  uint32_t g = 0;
  const MathFont* face = face_for(c, &g);
  double advance = face->advance(g, size);
  GlyphBounds b = face->bounds(g);
  double scale = face->scale(size);
  Box box;
  box.drawing = Drawing::of(Draw::glyphs(single_glyph_run(face->data(), g, c, advance, size)));
  box.width = advance;
  box.ascent = std::max(b.y_max * scale, 0.0);
  box.depth = std::max(-b.y_min * scale, 0.0);
  box.italic = face->italic(g, size);
  box.first = box.last = GlyphInfo{face == &math_, g, size};
  return box;
}

// try_emplace inserts a default box before selection runs, so `added` tells whether the key is
// new. Sizes that differ only by rounding get separate entries.
Box Engine::styled_glyph_box(char32_t c, int style, double size) const {
  auto [at, added] = glyph_boxes_.try_emplace(GlyphKey{c, style, size});
  if (added) at->second = select_styled_glyph(c, style, size);
  return at->second;
}

// With a STIX math face, every character comes from the math face through styled_char. Otherwise,
// letters and upright text characters first try the matching body face. Every path then tries the
// symbol face before the math face.
Box Engine::select_styled_glyph(char32_t c, int style, double size) const {
  if (fonts_.stix) return math_glyph_box(styled_char(c, style), size);
  auto from_symbol_face = [&]() -> std::optional<Box> {
    return symbol_ ? plain_glyph_box(*symbol_, c, size) : std::nullopt;
  };
  // When styled_char changes c, that code point is drawn from the math face. Otherwise c itself
  // falls back through the symbol and math faces.
  if (style >= STYLE_BB) {
    char32_t mapped = styled_char(c, style);
    if (mapped != c) return math_glyph_box(mapped, size);
    if (auto box = from_symbol_face()) return *box;
    return math_glyph_box(c, size);
  }
  bool bold = fonts_.bold || style == STYLE_BF || style == STYLE_BFIT;
  if (is_letter(c)) {
    // Italic for any letter but the upright Greek ones in normal or italic style, always in bold
    // italic, and in roman only when fonts_.italic is set.
    bool italic = ((style == STYLE_NORMAL || style == STYLE_IT) && !is_greek_upright(c)) ||
                  style == STYLE_BFIT || (style == STYLE_RM && fonts_.italic);
    // Index follows body_'s order: bold adds 2 and italic adds 1, so bold italic is 3.
    const std::optional<MathFont>& face = body_[size_t(bold) * 2 + size_t(italic)];
    if (face) {
      if (auto box = plain_glyph_box(*face, c, size)) {
        if (italic) {
          uint32_t g = face->glyph(c);
          // Taken as the ink's overhang past the advance, never negative. Ink reaching 560 units
          // at scale 0.01 with a width of 5 gives 0.6.
          box->italic = std::max(face->bounds(g).x_max * face->scale(size) - box->width, 0.0);
        }
        return *box;
      }
    }
    if (auto box = from_symbol_face()) return *box;
    return math_glyph_box(styled_char(c, style), size);
  }
  if (is_upright_text_char(c)) {
    const std::optional<MathFont>& face = body_[size_t(bold) * 2];
    if (face) {
      if (auto box = plain_glyph_box(*face, c, size)) return *box;
    }
    if (auto box = from_symbol_face()) return *box;
    return math_glyph_box(c, size);
  }
  if (auto box = from_symbol_face()) return *box;
  return math_glyph_box(styled_char(c, style), size);
}

// A variant is looked for only when grow is set, and a variant is drawn as a cached outline.
// Example at scale 0.01: ink from -100 to 700 has its middle at 3. With axis 2.5, dy is 0.5,
// ascent is 6.5 and depth is 1.5, whose midpoint is the axis.
Box Engine::centred_on_axis(char32_t c, double size, double min_height, bool grow,
                            double axis) const {
  uint32_t base = 0;
  const MathFont* face = face_for(c, &base);
  uint32_t g = grow ? face->vertical_variant(base, size, min_height) : base;
  double scale = face->scale(size);
  GlyphBounds b = face->bounds(g);
  // Shifted so that the middle of the ink lies on the axis.
  double dy = (b.y_min + b.y_max) / 2 * scale - axis;
  double advance = face->advance(g, size);
  Box box;
  if (g == base) {
    box.drawing =
        Drawing::of(Draw::glyphs(single_glyph_run(face->data(), g, c, advance, size), 0, dy));
  } else {
    // Variants have no character of their own: they are drawn as outlines.
    BoxBuilder build;
    build.place(outline(*face, g, size), 0, dy);
    box.drawing = build.finish();
  }
  box.width = advance;
  box.ascent = std::max(b.y_max * scale - dy, 0.0);
  box.depth = std::max(dy - b.y_min * scale, 0.0);
  box.italic = face->italic(g, size);
  box.first = box.last = GlyphInfo{face == &math_, g, size};
  return box;
}

// The glyph id takes the character's place in the key and the face index the style's. Faces other
// than the math face are filed under 1.
Drawing Engine::outline(const MathFont& face, uint32_t glyph, double size) const {
  auto [at, added] =
      outlines_.try_emplace(GlyphKey{char32_t(glyph), &face == &math_ ? 0 : 1, size});
  if (added) at->second = Drawing::of(Draw::fill(face.outline(glyph, size, 0, 0)));
  return at->second;
}

Box Engine::op_glyph(char32_t c, bool display, double size) const {
  // Only display mode grows the operator. A zero constant is treated as absent and replaced by 1.4
  // em.
  double min_height = length(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT, 1.4, size);
  if (min_height == 0) min_height = 1.4 * size;
  return centred_on_axis(c, size, min_height, display, axis(size));
}

Box Engine::stretchy_delim(char32_t c, double size, double target, double axis) const {
  return centred_on_axis(c, size, target, true, axis);
}

// The face is chosen by fonts_.bold and fonts_.italic alone. Ascent and depth are the face's line
// metrics, not the ink, and no italic or glyph info is set.
Box Engine::text_run(std::u32string_view chars, double size) const {
  const FontData& face = fonts_.body[size_t(fonts_.bold) * 2 + size_t(fonts_.italic)];
  GlyphRun run = text::shape_text(face, utf8(chars), float(size));
  Box box;
  for (const PositionedGlyph& g : run.glyphs) box.width += g.advance;
  text::VMetrics m = text::font_vmetrics(face, float(size));
  box.ascent = m.ascent;
  box.depth = m.descent;
  box.drawing = Drawing::of(Draw::glyphs(std::move(run)));
  return box;
}

// Roman glyphs placed at the running width. The italic correction kept is the last glyph's, and an
// empty string gives an empty box.
Box Engine::upright_run(std::u32string_view chars, double size) const {
  BoxBuilder build;
  Box box;
  for (size_t i = 0; i < chars.size(); ++i) {
    Box glyph = styled_glyph_box(chars[i], STYLE_RM, size);
    build.place(glyph, box.width, 0);
    box.width += glyph.width;
    box.ascent = std::max(box.ascent, glyph.ascent);
    box.depth = std::max(box.depth, glyph.depth);
    if (i == 0) box.first = glyph.first;
    box.last = glyph.last;
    box.italic = glyph.italic;
  }
  box.drawing = build.finish();
  return box;
}

}  // namespace cv::math
