// Math faces for the unit tests, built from the embedded files only, so no host font takes part.
#pragma once

#include <string>
#include <vector>

#include "math/box.h"
#include "math/string_box.h"
#include "text/builtin_fonts.h"
#include "text/fonts.h"

namespace cv::math::testing {

inline FontData builtin(text::BuiltinFont font) {
  auto bytes = text::builtin_font_bytes(font);
  return {share_bytes(Bytes(bytes.begin(), bytes.end())), 0};
}

// The bundle of the "sans" set (Fira Math plus STIX Two Math) or the "stix" set, with Liberation
// Sans as the body faces.
inline text::MathFonts test_fonts(bool stix, bool bold = false, bool italic = false) {
  static const FontData regular = builtin(text::BuiltinFont::LiberationSansRegular);
  static const FontData it = builtin(text::BuiltinFont::LiberationSansItalic);
  static const FontData bf = builtin(text::BuiltinFont::LiberationSansBold);
  static const FontData bfit = builtin(text::BuiltinFont::LiberationSansBoldItalic);
  text::MathFonts fonts;
  fonts.body = {regular, it, bf, bfit};
  fonts.fallbacks = {stix ? text::stix_math_font() : text::fira_math_font()};
  fonts.symbol = text::math_symbol_font();
  fonts.math = stix ? text::stix_math_font() : text::fira_math_font();
  if (!stix) fonts.stix_extra = text::stix_math_font();
  fonts.bold = bold;
  fonts.italic = italic;
  fonts.stix = stix;
  return fonts;
}

// A box with its drawing elements read out in place, for inspection.
struct Flat : Box {
  std::vector<Draw> draws;
};

inline Flat flat(Box box) {
  Flat out{box, {}};
  out.draws = box.drawing.flatten();
  return out;
}

inline Flat typeset(const std::string& math, bool stix = false, float size = 10) {
  return flat(string_box(test_fonts(stix), "$" + math + "$", size));
}

// The glyph runs of a box whose text is `utf8`, in drawing order.
inline std::vector<const Draw*> runs_of(const Flat& box, const std::string& utf8) {
  std::vector<const Draw*> found;
  for (const Draw& d : box.draws) {
    if (d.kind == Draw::Kind::Run && d.run.text == utf8) found.push_back(&d);
  }
  return found;
}

inline size_t count(const Flat& box, Draw::Kind kind) {
  size_t n = 0;
  for (const Draw& d : box.draws) n += d.kind == kind;
  return n;
}

// Extent of a path's points: {x_min, y_min, x_max, y_max}.
inline std::array<double, 4> path_extent(const Path& path) {
  std::array<double, 4> e{1e300, 1e300, -1e300, -1e300};
  auto add = [&](Point p) {
    e[0] = std::min(e[0], p.x), e[1] = std::min(e[1], p.y);
    e[2] = std::max(e[2], p.x), e[3] = std::max(e[3], p.y);
  };
  for (const PathElement& el : path) {
    if (auto* m = std::get_if<MoveTo>(&el)) add(m->p);
    if (auto* l = std::get_if<LineTo>(&el)) add(l->p);
    if (auto* q = std::get_if<QuadTo>(&el)) add(q->c), add(q->p);
    if (auto* c = std::get_if<CurveTo>(&el)) add(c->c1), add(c->c2), add(c->p);
  }
  return e;
}

}  // namespace cv::math::testing
