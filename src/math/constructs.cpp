// The geometry of the math constructs: lists with inter-atom spacing, scripts and limits,
// fractions, radicals, delimiters, accents, tables and colour.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "math/engine.h"

namespace cv::math {

namespace {

using C = hb_ot_math_constant_t;

// Inter-atom spacing by (previous, next) class: 0 none, 1 thin, 2 medium, 3 thick; negative codes
// apply at text level only.
constexpr int SPACING[8][8] = {
    {0, 1, -2, -3, 0, 0, 0, -1},     {1, 1, 0, -3, 0, 0, 0, -1},     {-2, -2, 0, 0, -2, 0, 0, -2},
    {-3, -3, 0, 0, -3, 0, 0, -3},    {0, 0, 0, 0, 0, 0, 0, 0},       {0, 1, -2, -3, 0, 0, 0, -1},
    {-1, -1, 0, -1, -1, -1, -1, -1}, {-1, 1, -2, -3, -1, 0, -1, -1},
};

// assemble uses this to turn a Bin atom into Ord when the nearest non-space item before it has one
// of these classes.
bool cannot_follow_binary(AtomClass a) {
  return a == AtomClass::Op || a == AtomClass::Bin || a == AtomClass::Rel || a == AtomClass::Open ||
         a == AtomClass::Punct;
}
bool cannot_precede_binary(AtomClass a) {
  return a == AtomClass::Rel || a == AtomClass::Close || a == AtomClass::Punct;
}

// Only glyphs of the primary math face carry kerning data; the height is the script's shift
// measured upward, u for a superscript and -v for a subscript.
double kern(const Engine& e, const std::optional<GlyphInfo>& info, KernCorner corner,
            double height) {
  if (!info || !info->primary) return 0;
  return e.math_face().math_kern(info->glyph, corner, height, info->size);
}

}  // namespace

// Places the items left to right on one baseline, adding inter-atom space between non-space
// neighbours; the width is the final pen position, and ascent and depth are the largest over all
// items. An empty list gives a zero box.
Box assemble(std::vector<Item> items, int level, double size) {
  Box out;
  if (items.empty()) return out;
  // A binary operator with no operand on one side is an ordinary atom (a leading minus).
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].space || items[i].atom != AtomClass::Bin) continue;
    const Item* prev = nullptr;
    const Item* next = nullptr;
    // Counting down with j-- > 0 visits i - 1 down to 0 without wrapping the unsigned index.
    for (size_t j = i; j-- > 0;) {
      if (!items[j].space) {
        prev = &items[j];
        break;
      }
    }
    for (size_t j = i + 1; j < items.size(); ++j) {
      if (!items[j].space) {
        next = &items[j];
        break;
      }
    }
    // The check reads classes already demoted earlier in this loop. In "a + + b" the first + has a
    // on its left and a Bin on its right, so it stays Bin; the second + then follows a Bin and
    // becomes Ord. In "-x" the minus has nothing before it and becomes Ord.
    if (!prev || cannot_follow_binary(prev->atom) || !next || cannot_precede_binary(next->atom)) {
      items[i].atom = AtomClass::Ord;
    }
  }
  BoxBuilder build;
  double x = 0;
  int previous = -1;  // no previous atom
  for (const Item& item : items) {
    if (!item.space && previous >= 0) {
      // The table is indexed by int(AtomClass), so the first eight class values must be 0 to 7. A
      // code of magnitude 1, 2 or 3 adds 3, 4 or 5 eighteenths of size; at size 18 that is 3, 4 or
      // 5.
      int code = SPACING[previous][int(item.atom)];
      if (code > 0 || (code < 0 && level == 0)) x += (std::abs(code) + 2) * size / 18;
    }
    build.place(item.box, x, 0);
    x += item.box.width;
    out.ascent = std::max(out.ascent, item.box.ascent);
    out.depth = std::max(out.depth, item.box.depth);
    if (item.space) {
      // An explicit space resets the previous class, so the atom after it gets no automatic
      // spacing.
      previous = -1;
    } else {
      previous = int(item.atom);
    }
  }
  out.drawing = build.finish();
  out.width = x;
  // The end items may be spaces; their glyph info is taken as it is.
  out.first = items.front().box.first;
  out.last = items.back().box.last;
  out.italic = items.back().box.italic;
  return out;
}

Item attach_scripts(const Engine& e, Item nucleus, const std::optional<Box>& sup,
                    const std::optional<Box>& sub, double size, bool display) {
  const Box& n = nucleus.box;
  auto L = [&](C which, double fallback_em) { return e.length(which, fallback_em, size); };
  // Limits go above and below when asked for explicitly, or for an Op left on Auto in display
  // style; otherwise the scripts go to the right.
  bool limits = nucleus.limits == Limits::AboveBelow ||
                (nucleus.atom == AtomClass::Op && nucleus.limits == Limits::Auto && display);
  BoxBuilder build;
  Box out;
  if (limits) {
    // The nucleus and both limits are centred in the widest of the three.
    double w = std::max({n.width, sup ? sup->width : 0.0, sub ? sub->width : 0.0});
    build.place(n, (w - n.width) / 2, 0);
    out.ascent = n.ascent;
    out.depth = n.depth;
    if (sup) {
      // rise is the superscript's baseline shift: enough to clear the nucleus by the gap, with its
      // depth included, and never less than the minimum baseline rise. It is negated when placed
      // because y grows downwards.
      double rise =
          std::max(n.ascent + L(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN, 0.1) + sup->depth,
                   n.ascent + L(HB_OT_MATH_CONSTANT_UPPER_LIMIT_BASELINE_RISE_MIN, 0.15));
      build.place(*sup, (w - sup->width) / 2, -rise);
      out.ascent = std::max(out.ascent, rise + sup->ascent);
    }
    if (sub) {
      double drop =
          std::max(n.depth + L(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN, 0.1) + sub->ascent,
                   n.depth + L(HB_OT_MATH_CONSTANT_LOWER_LIMIT_BASELINE_DROP_MIN, 0.3));
      build.place(*sub, (w - sub->width) / 2, drop);
      out.depth = std::max(out.depth, drop + sub->depth);
    }
    out.width = w;
  } else {
    // u is the superscript's upward shift and v the subscript's downward shift, both positive away
    // from the baseline.
    double u = 0, v = 0;
    if (sup) {
      u = std::max({L(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, 0.45),
                    n.ascent - L(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BASELINE_DROP_MAX, 0.3),
                    sup->depth + L(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MIN, 0.125)});
    }
    if (sub) {
      v = std::max(L(HB_OT_MATH_CONSTANT_SUBSCRIPT_SHIFT_DOWN, 0.15),
                   n.depth + L(HB_OT_MATH_CONSTANT_SUBSCRIPT_BASELINE_DROP_MIN, 0.05));
      // The top-of-subscript limit applies only to a lone subscript.
      if (!sup) v = std::max(v, sub->ascent - L(HB_OT_MATH_CONSTANT_SUBSCRIPT_TOP_MAX, 0.4));
    }
    if (sup && sub) {
      // gap runs from the superscript's bottom, u - sup->depth above the baseline, to the
      // subscript's top, sub->ascent - v above the baseline. For example, with the bottom at 0.1,
      // the top at 0.05 and gap_min 0.2, v grows by 0.15. If the bottom limit is 0.35, d is 0.25
      // and both scripts rise by 0.25, so the 0.2 gap is kept.
      double gap = (u - sup->depth) - (sub->ascent - v);
      double gap_min = L(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN, 0.2);
      if (gap < gap_min) {
        v += gap_min - gap;
        double d =
            L(HB_OT_MATH_CONSTANT_SUPERSCRIPT_BOTTOM_MAX_WITH_SUBSCRIPT, 0.35) - (u - sup->depth);
        if (d > 0) u += d, v -= d;
      }
    }
    build.place(n, 0, 0);
    out.ascent = n.ascent;
    out.depth = n.depth;
    double right = 0;
    if (sup) {
      // The superscript starts after the nucleus' italic correction, but the subscript does not.
      // Each script is also moved by the cut-in kerns of the two facing glyph corners at that
      // script's height.
      double x = n.width + n.italic + kern(e, n.last, KernCorner::TopRight, u) +
                 kern(e, sup->first, KernCorner::BottomLeft, u);
      build.place(*sup, x, -u);
      right = std::max(right, x + sup->width);
      out.ascent = std::max(out.ascent, u + sup->ascent);
      // A superscript hanging below the baseline can make the box deeper than the nucleus.
      out.depth = std::max(out.depth, sup->depth - u);
    }
    if (sub) {
      double x = n.width + kern(e, n.last, KernCorner::BottomRight, -v) +
                 kern(e, sub->first, KernCorner::TopLeft, -v);
      build.place(*sub, x, v);
      right = std::max(right, x + sub->width);
      out.ascent = std::max(out.ascent, sub->ascent - v);
      out.depth = std::max(out.depth, v + sub->depth);
    }
    // The width ends at the furthest script's right edge, plus the space after scripts.
    out.width = right + L(HB_OT_MATH_CONSTANT_SPACE_AFTER_SCRIPT, 0.04);
  }
  out.drawing = build.finish();
  out.first = n.first;
  nucleus.box = std::move(out);
  return nucleus;
}

// The numerator is raised by up and the denominator lowered by down from the baseline, and the
// rule is centred on the math axis at -axis. Without a rule, the thickness is 0 and both gaps are
// 0.05 * size.
Box make_fraction(const Engine& e, const Box& num, const Box& den, double size, bool ruled) {
  auto L = [&](C which, double fallback_em) { return e.length(which, fallback_em, size); };
  double axis = e.axis(size);
  double t = ruled ? L(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS, 0.04) : 0;
  double num_gap = ruled ? L(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN, 0.04) : 0.05 * size;
  double den_gap = ruled ? L(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN, 0.04) : 0.05 * size;
  // Raises the numerator far enough that its bottom, num.depth below its baseline, clears the
  // rule's top at axis + t / 2 by num_gap; down does the same for the denominator below the rule.
  double up = std::max(L(HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_SHIFT_UP, 0.4),
                       num.depth + axis + t / 2 + num_gap);
  double down = std::max(L(HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_SHIFT_DOWN, 0.4),
                         den.ascent - axis + t / 2 + den_gap);
  // p pads both sides of the wider part, and the rule is inset by p / 4 at each end, so it
  // overhangs the content by 3p / 4.
  double p = 0.12 * size;
  double w = std::max(num.width, den.width) + 2 * p;
  BoxBuilder build;
  build.place(num, (w - 2 * p - num.width) / 2 + p, -up);
  build.place(den, (w - 2 * p - den.width) / 2 + p, down);
  if (ruled) build.fill(rect_path(p / 4, -axis - t / 2, w - p / 4, -axis + t / 2));
  Box out;
  out.drawing = build.finish();
  out.width = w;
  out.ascent = up + num.ascent;
  out.depth = down + den.depth;
  return out;
}

Box make_radical(const Engine& e, const Box& radicand, const std::optional<Box>& degree,
                 double size) {
  auto L = [&](C which, double fallback_em) { return e.length(which, fallback_em, size); };
  double gap = L(HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP, 0.05);
  double t = L(HB_OT_MATH_CONSTANT_RADICAL_RULE_THICKNESS, 0.04);
  double extra = L(HB_OT_MATH_CONSTANT_RADICAL_EXTRA_ASCENDER, 0.04);
  uint32_t base = 0;
  const MathFont* face = e.face_for(0x221A, &base);
  // The sign's variant is chosen to cover the radicand's full height plus the gap and the rule.
  uint32_t sign = face->vertical_variant(base, size, radicand.ascent + radicand.depth + gap + t);
  double h = radicand.ascent + gap + t;  // top of the rule
  BoxBuilder build;
  double x0 = 0;
  if (degree) {
    double before = L(HB_OT_MATH_CONSTANT_RADICAL_KERN_BEFORE_DEGREE, 0.05);
    double after = L(HB_OT_MATH_CONSTANT_RADICAL_KERN_AFTER_DEGREE, -0.1);
    // x0 is the room left of the sign for the degree; a negative after-kern lets the sign slide
    // under the degree, but x0 never goes below 0.
    x0 = std::max(before + degree->width + after, 0.0);
    double raise = e.math_face()
                       .constant(HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT)
                       .value_or(60);
    // The degree's bottom sits at raise percent of h, 60 when the face gives no value.
    build.place(*degree, std::max(x0 - std::max(after, 0.0) - degree->width, 0.0),
                -(raise / 100 * h + degree->depth));
  }
  double scale = face->scale(size);
  GlyphBounds b = face->bounds(sign);
  // Placing the glyph down by dy puts its ink top at dy - y_max * scale = -h, which is the rule's
  // top.
  double dy = b.y_max * scale - h;  // the top of the sign's ink at height h
  double advance = face->advance(sign, size);
  build.place(e.outline(*face, sign, size), x0, dy);
  // The rule starts at the sign's advance and spans the radicand, with thickness t and its top at
  // height h.
  build.fill(rect_path(x0 + advance, -h, x0 + advance + radicand.width, -(h - t)));
  build.place(radicand, x0 + advance, 0);
  Box out;
  out.drawing = build.finish();
  out.width = x0 + advance + radicand.width;
  out.ascent = h + extra;
  // The depth also covers the sign's lowest ink, at dy - y_min * scale below the baseline.
  out.depth = std::max(radicand.depth, dy - b.y_min * scale);
  return out;
}

Box make_delim(const Engine& e, const Box& body, char32_t left, char32_t right, double size) {
  // Only this early return keeps the body's glyph info and italic correction; a delimited box
  // leaves them unset.
  if (left == NO_DELIMITER && right == NO_DELIMITER) return body;
  double axis = e.axis(size);
  // The target covers the body's larger reach from the axis on both sides: with axis 0.25, ascent
  // 1 and depth 0.2, the target is 2 * 0.75 = 1.5.
  double target = 2 * std::max({body.ascent - axis, body.depth + axis, 0.0});
  double gap = 0.05 * size;
  BoxBuilder build;
  Box out;
  double x = 0;
  auto add = [&](const Box& part) {
    build.place(part, x, 0);
    x += part.width;
    out.ascent = std::max(out.ascent, part.ascent);
    out.depth = std::max(out.depth, part.depth);
  };
  if (left != NO_DELIMITER) {
    add(e.stretchy_delim(left, size, target, axis));
    x += gap;
  }
  add(body);
  if (right != NO_DELIMITER) {
    x += gap;
    add(e.stretchy_delim(right, size, target, axis));
  }
  out.drawing = build.finish();
  out.width = x;
  return out;
}

Box make_accent(const Box& arg, Accent accent, double s) {
  // The stroke width scales with size but never falls below 0.7.
  double w = std::max(0.055 * s, 0.7);
  bool wide =
      accent == Accent::WideHat || accent == Accent::WideTilde || accent == Accent::Overline;
  double mark =
      wide ? std::max(arg.width, 0.4 * s) : std::clamp(0.9 * arg.width, 0.3 * s, 0.66 * s);
  // The accent lives between bottom, 0.05 s above the argument's top, and top, 0.16 s higher;
  // middle is halfway between them.
  double bottom = -(arg.ascent + 0.05 * s);
  double top = bottom - 0.16 * s;
  double middle = bottom - 0.08 * s;
  double centre = arg.width / 2;
  double left = centre - mark / 2, right = centre + mark / 2;
  BoxBuilder build;
  build.place(arg, 0, 0);
  auto poly = [&](std::vector<Point> points) { build.stroke(stroke_poly(points), w); };
  // Each dot is a filled square of half-side 1.1 * w centred on the middle line.
  auto dot = [&](double cx) {
    double r = 1.1 * w;
    build.fill(rect_path(cx - r, middle - r, cx + r, middle + r));
  };
  switch (accent) {
    case Accent::Hat:
    case Accent::WideHat:
      poly({{left, bottom}, {centre, top}, {right, bottom}});
      break;
    case Accent::Check:
      poly({{left, top}, {centre, bottom}, {right, top}});
      break;
    case Accent::Tilde:
    case Accent::WideTilde:
      poly({{left, middle},
            {left + mark / 4, top},
            {centre, middle},
            {right - mark / 4, bottom},
            {right, middle}});
      break;
    case Accent::Acute:
      poly({{centre - 0.28 * mark, bottom}, {centre + 0.28 * mark, top}});
      break;
    case Accent::Grave:
      poly({{centre - 0.28 * mark, top}, {centre + 0.28 * mark, bottom}});
      break;
    case Accent::Breve:
      poly(
          {{left, top}, {left + 0.22 * mark, bottom}, {right - 0.22 * mark, bottom}, {right, top}});
      break;
    case Accent::Bar:
    case Accent::Overline:
      poly({{left, bottom}, {right, bottom}});
      break;
    case Accent::Vec: {
      double d = std::min(0.34 * mark, 0.22 * s);
      double wing = 0.55 * 0.16 * s;
      poly({{left, middle}, {right, middle}});
      poly({{right - d, middle - wing}, {right, middle}, {right - d, middle + wing}});
      break;
    }
    case Accent::Dot:
      dot(centre);
      break;
    case Accent::Ddot:
      dot(centre - 0.26 * mark);
      dot(centre + 0.26 * mark);
      break;
  }
  // The copy keeps the argument's width, depth, glyph info and italic correction. The ascent grows
  // by 0.05 s + 0.16 s, reaching the accent's top.
  Box out = arg;
  out.drawing = build.finish();
  out.ascent = arg.ascent + 0.21 * s;
  return out;
}

Box make_matrix(const Engine& e, const std::vector<std::vector<Box>>& rows, bool left_align,
                double s) {
  double col_gap = 0.6 * s, row_gap = 0.35 * s, pad = 0.16 * s;
  size_t columns = 0;
  // Rows may be ragged: the column count is the longest row, and a missing cell leaves its column
  // blank.
  for (const auto& row : rows) columns = std::max(columns, row.size());
  std::vector<double> col_width(columns, 0.0);
  std::vector<double> row_ascent(rows.size(), 0.0), row_depth(rows.size(), 0.0);
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = 0; c < rows[r].size(); ++c) {
      col_width[c] = std::max(col_width[c], rows[r][c].width);
      row_ascent[r] = std::max(row_ascent[r], rows[r][c].ascent);
      row_depth[r] = std::max(row_depth[r], rows[r][c].depth);
    }
  }
  double height = 0;
  for (size_t r = 0; r < rows.size(); ++r) height += row_ascent[r] + row_depth[r];
  // Gaps go only between rows; with no rows the height is 0 and the box is 2 * pad wide.
  if (!rows.empty()) height += double(rows.size() - 1) * row_gap;
  double axis = e.axis(s);
  // The table is centred vertically on the math axis, which lies axis above the baseline.
  double y = -axis - height / 2;  // top of the table
  BoxBuilder build;
  for (size_t r = 0; r < rows.size(); ++r) {
    double baseline = y + row_ascent[r];
    double x = pad;
    for (size_t c = 0; c < columns; ++c) {
      if (c < rows[r].size()) {
        const Box& cell = rows[r][c];
        build.place(cell, left_align ? x : x + (col_width[c] - cell.width) / 2, baseline);
      }
      x += col_width[c] + col_gap;
    }
    // The next row starts below this row's depth plus the row gap.
    y = baseline + row_depth[r] + row_gap;
  }
  Box out;
  out.drawing = build.finish();
  out.width = 2 * pad;
  for (double w : col_width) out.width += w;
  if (columns > 1) out.width += double(columns - 1) * col_gap;
  // The table's top and bottom are height / 2 from the axis; each extent is kept non-negative when
  // the table sits wholly on one side of the baseline.
  out.ascent = std::max(axis + height / 2, 0.0);
  out.depth = std::max(height / 2 - axis, 0.0);
  return out;
}

Box make_colored(Box content, Color color, bool box, double size) {
  if (box) {
    double m = 0.1 * size;
    BoxBuilder build;
    // The background extends 0.1 * size beyond the content on every side and is drawn first, so
    // the content lies on top with its own colours unchanged.
    build.add(Draw::fill(rect_path(-m, -(content.ascent + m), content.width + m, content.depth + m),
                         color));
    build.place(content, 0, 0);
    content.drawing = build.finish();
  } else {
    // coloured gives the colour only to elements that have none.
    content.drawing = content.drawing.coloured(color);
  }
  return content;
}

// Accepts surrounding ASCII whitespace, an optional '#', and 3, 4, 6 or 8 hex digits, with alpha
// defaulting to 255. Short forms repeat each digit (d * 17), so "#f80" gives 255, 136, 0, 255; any
// other length or a non-hex character gives nullopt.
std::optional<Color> parse_hex_color(std::u32string_view text) {
  auto is_space = [](char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  std::vector<int> digits;
  for (char32_t c : text) {
    // Rejecting code points above 0x7F first keeps the value passed to isxdigit within the range
    // of a char.
    if (c > 0x7F || !std::isxdigit(int(c))) return std::nullopt;
    // OR-ing 0x20 lowercases an ASCII letter, so 'A' and 'a' both give 10.
    digits.push_back(c <= '9' ? int(c - '0') : (int(c) | 0x20) - 'a' + 10);
  }
  size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::vector<uint8_t> bytes;
  if (n <= 4) {
    for (int d : digits) bytes.push_back(uint8_t(d * 17));
  } else {
    for (size_t i = 0; i < n; i += 2) bytes.push_back(uint8_t(digits[i] * 16 + digits[i + 1]));
  }
  return Color{bytes[0], bytes[1], bytes[2], bytes.size() == 4 ? bytes[3] : uint8_t(255)};
}

}  // namespace cv::math
