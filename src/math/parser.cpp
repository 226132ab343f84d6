// Reading a math segment: characters, groups, scripts and commands, each laid out as it is read.
#include <algorithm>

#include "math/engine.h"

namespace cv::math {

namespace {

bool is_ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only the ASCII space is skipped; tabs and newlines are left to the caller.
size_t skip_spaces(const Engine& e, size_t pos, size_t end) {
  while (pos < end && e.text()[pos] == ' ') ++pos;
  return pos;
}

// The position of the "}" matching the "{" at `open`, or `end`. Command tokens are skipped whole,
// so an escaped brace neither opens nor closes a group.
size_t matching_brace(const Engine& e, size_t open, size_t end) {
  // When the index knows this position as a token start, its precomputed match is used. A match at
  // or past end counts as none.
  if (e.index().token_start(open)) {
    std::optional<size_t> close = e.index().closing_brace(open);
    return close && *close < end ? *close : end;
  }
  int depth = 0;
  for (size_t pos = open + 1; pos < end; ++pos) {
    char32_t c = e.text()[pos];
    if (c == '\\') {
      // The loop's own increment then lands just after the command, so "\{" and "\}" never count.
      pos = read_command(e, pos).next - 1;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (depth == 0) return pos;
      --depth;
    }
  }
  return end;
}

// The command `close` that matches, each `open` inside nesting one level: its backslash and the
// position after its name.
std::optional<std::pair<size_t, size_t>> matching_command(const Engine& e, size_t pos, size_t end,
                                                          TokenIndex::Pair pair) {
  std::u32string_view open = pair == TokenIndex::Pair::LeftRight ? U"left" : U"begin";
  std::u32string_view close = pair == TokenIndex::Pair::LeftRight ? U"right" : U"end";
  if (e.index().token_start(pos)) {
    std::optional<size_t> at = e.index().closer(pair, pos);
    if (!at || *at >= end) return std::nullopt;
    // The end is the backslash plus one plus the closer's name length, clamped to end.
    return std::pair{*at, std::min(*at + 1 + close.size(), end)};
  }
  int depth = 0;
  // Only commands are examined. Each open raises depth, so "\left( \left[ \right] \right)" closes
  // on the second \right.
  while (pos < end) {
    if (e.text()[pos] != '\\') {
      ++pos;
      continue;
    }
    Command cmd = read_command(e, pos);
    if (cmd.name == open) {
      ++depth;
    } else if (cmd.name == close) {
      if (depth == 0) return std::pair{pos, std::min(cmd.next, end)};
      --depth;
    }
    pos = cmd.next;
  }
  return std::nullopt;
}

// Spacing classes come from the typed character. '-' and '*' are Bin here even though parse_items
// draws them as other code points.
AtomClass char_class(char32_t c) {
  switch (c) {
    case '(':
    case '[':
      return AtomClass::Open;
    case ')':
    case ']':
    case '!':
      return AtomClass::Close;
    case '+':
    case '-':
    case '*':
      return AtomClass::Bin;
    case ',':
    case ';':
      return AtomClass::Punct;
    case '<':
    case '=':
    case '>':
      return AtomClass::Rel;
    default:
      return AtomClass::Ord;
  }
}

// Levels stop at 2, the deepest level child_size tells apart.
int child_level(int level) { return std::min(level + 1, 2); }

struct Environment {
  std::u32string_view name;
  char32_t left, right;
  bool left_align;
};

Environment environment(std::u32string_view name) {
  static constexpr Environment KNOWN[] = {
      {U"pmatrix", '(', ')', false},       {U"bmatrix", '[', ']', false},
      {U"Bmatrix", '{', '}', false},       {U"vmatrix", 0x7C, 0x7C, false},
      {U"Vmatrix", 0x2016, 0x2016, false}, {U"cases", '{', NO_DELIMITER, true}};
  for (const Environment& env : KNOWN) {
    if (env.name == name) return env;
  }
  // Names not in the table, "matrix" among them, get no delimiters and centred cells.
  return {name, NO_DELIMITER, NO_DELIMITER, false};
}

// Rows split at "\\" and cells at "&", both outside braces; a trailing remainder of spaces only is
// dropped when its row has no cell yet (so a final "\\" adds no empty row).
std::vector<std::vector<std::pair<size_t, size_t>>> split_cells(const Engine& e, size_t start,
                                                                size_t end) {
  std::vector<std::vector<std::pair<size_t, size_t>>> rows;
  std::vector<std::pair<size_t, size_t>> row;
  size_t cell = start;
  // Closes the current cell at `at`, pushes the row and starts the next cell at `next`.
  auto end_row = [&](size_t at, size_t next) {
    row.emplace_back(cell, at);
    rows.push_back(std::move(row));
    row.clear();
    cell = next;
  };
  if (e.index().token_start(start)) {
    // A separator counts when no "{" opened since `start` is still open. A "}" that closes a group
    // opened before `start` is passed over, and the reading goes on in the enclosing group.
    const TokenIndex& index = e.index();
    std::optional<size_t> group = index.group_at(start);
    for (size_t pos = start; pos < end;) {
      size_t close = end;  // where the group read in ends, if before `end`
      if (group) close = std::min(index.closing_brace(*group).value_or(end), end);
      std::optional<size_t> sep = index.next_separator(group, pos);
      if (sep && *sep < close) {
        pos = *sep;
        if (e.text()[pos] == '&') {
          row.emplace_back(cell, pos);
          cell = ++pos;
        } else {
          // A row break is the two-character "\\" token, so the next cell starts two past it.
          size_t next = std::min(pos + 2, end);
          end_row(pos, next);
          pos = next;
        }
      } else if (close < end) {
        // The group ends before the range does. Reading resumes after its "}", in whatever group
        // encloses that point.
        pos = close + 1;
        group = index.group_at(pos);
      } else {
        break;
      }
    }
  } else {
    int depth = 0;
    for (size_t pos = start; pos < end;) {
      char32_t c = e.text()[pos];
      if (c == '\\') {
        Command cmd = read_command(e, pos);
        size_t next = std::min(cmd.next, end);
        // read_command gives "\\" a one-character name, and only such breaks outside braces end a
        // row. Every command is skipped whole, so its characters never count as "&" or braces.
        if (depth == 0 && cmd.name == U"\\") end_row(pos, next);
        pos = next;
        continue;
      }
      if (c == '{') ++depth;
      // A stray "}" with no open group leaves depth at zero.
      if (c == '}' && depth > 0) --depth;
      if (c == '&' && depth == 0) {
        row.emplace_back(cell, pos);
        cell = pos + 1;
      }
      ++pos;
    }
  }
  // "a&b\\c\\" gives rows [a, b] and [c], because after the last "\\" the rest is blank and the
  // row is empty. "a&" gives one row [a, ""], because that row already has a cell.
  bool blank = skip_spaces(e, cell, end) == end;
  if (!(blank && row.empty())) {
    row.emplace_back(cell, end);
    rows.push_back(std::move(row));
  }
  return rows;
}

Item ordinary(Box box) { return Item{std::move(box), false, Limits::Auto, AtomClass::Ord}; }

}  // namespace

// Names run over ASCII letters only. Any other character after the backslash is a one-character
// name, and a backslash at the text's end gives an empty name. next is measured against the whole
// text, so callers clamp it to their own end.
Command read_command(const Engine& e, size_t pos) {
  const std::u32string& t = e.text();
  size_t at = pos + 1;
  if (at >= t.size()) return {U"", t.size()};
  if (!is_ascii_letter(t[at])) return {std::u32string(1, t[at]), at + 1};
  size_t stop = at;
  while (stop < t.size() && is_ascii_letter(t[stop])) ++stop;
  return {t.substr(at, stop - at), stop};
}

// A braced argument spans the inside of the braces, and next is past the "}". A command argument
// is the whole command token; anything else is one character. Past end, all three positions are
// equal, an empty argument.
Arg read_arg(const Engine& e, size_t pos, size_t end) {
  pos = skip_spaces(e, pos, end);
  if (pos >= end) return {pos, pos, pos};
  char32_t c = e.text()[pos];
  if (c == '{') {
    size_t close = matching_brace(e, pos, end);
    return {pos + 1, close, std::min(close + 1, end)};
  }
  if (c == '\\') {
    size_t next = std::min(read_command(e, pos).next, end);
    return {pos, next, next};
  }
  return {pos, pos + 1, pos + 1};
}

std::pair<char32_t, size_t> read_delim(const Engine& e, size_t pos, size_t end) {
  pos = skip_spaces(e, pos, end);
  if (pos >= end) return {NO_DELIMITER, pos};
  char32_t c = e.text()[pos];
  if (c == '\\') {
    Command cmd = read_command(e, pos);
    return {delimiter(cmd.name).value_or(NO_DELIMITER), std::min(cmd.next, end)};
  }
  // A command delimiter() does not know becomes NO_DELIMITER. A single character it does not map
  // stands for itself.
  return {delimiter(std::u32string_view(&e.text()[pos], 1)).value_or(c), pos + 1};
}

Box parse_list(Engine& e, size_t start, size_t end, int style, int level, double size,
               bool display) {
  // Past the limit, braces, scripts and commands are drawn as their own characters, so nothing
  // here recurses.
  if (e.nesting >= Engine::MAX_NESTING) {
    // One ordinary glyph per character, side by side: what assemble makes of such a list (no
    // spacing between ordinary atoms), without building the items.
    Box out;
    BoxBuilder build;
    bool first = true;
    for (size_t pos = start; pos < std::min(end, e.text().size()); ++pos) {
      if (e.text()[pos] == ' ') continue;
      Box glyph = e.styled_glyph_box(e.text()[pos], style, size);
      build.place(glyph, out.width, 0);
      out.width += glyph.width;
      out.ascent = std::max(out.ascent, glyph.ascent);
      out.depth = std::max(out.depth, glyph.depth);
      if (first) out.first = glyph.first, first = false;
      out.last = glyph.last;
      out.italic = glyph.italic;
    }
    out.drawing = build.finish();
    return out;
  }
  // Raised around the recursive parse and lowered after it, so it tracks the current depth, not
  // the number of lists parsed.
  ++e.nesting;
  Box out = assemble(parse_items(e, start, end, style, level, size, display), level, size);
  --e.nesting;
  return out;
}

std::vector<Item> parse_items(Engine& e, size_t start, size_t end, int style, int level,
                              double size, bool display) {
  std::vector<Item> items;
  const std::u32string& t = e.text();
  end = std::min(end, t.size());
  size_t pos = start;
  while (pos < end) {
    char32_t c = t[pos];
    if (c == ' ') {
      // Spaces add nothing; explicit spacing comes only from space commands.
      ++pos;
    } else if (c == '\\') {
      Command cmd = read_command(e, pos);
      if (cmd.name == U"displaystyle") {
        display = true;
      } else if (cmd.name == U"textstyle" || cmd.name == U"scriptstyle" ||
                 cmd.name == U"scriptscriptstyle") {
        display = false;
      } else if (cmd.name == U"limits" || cmd.name == U"nolimits") {
        // These change the item just before them and are ignored at the start of a list.
        if (!items.empty()) {
          items.back().limits = cmd.name == U"limits" ? Limits::AboveBelow : Limits::Beside;
        }
      } else {
        auto [item, next] = parse_command(e, pos, end, style, level, size, display);
        if (item) items.push_back(std::move(*item));
        pos = next;
        continue;
      }
      pos = std::min(cmd.next, end);
    } else if (c == '^' || c == '_') {
      Item nucleus;
      // With no item before it, a script attaches to a default empty item.
      if (!items.empty()) {
        nucleus = std::move(items.back());
        items.pop_back();
      }
      std::optional<Box> sup, sub;
      double script_size = e.child_size(size, level);
      // At most one superscript and one subscript attach per nucleus, in either order. A second
      // "^" stops the loop, and the outer loop then takes the scripted item as the new nucleus, so
      // "x^a^b" sets b as a script on x^a.
      while (pos < end) {
        char32_t sign = t[pos];
        std::optional<Box>* slot = sign == '^' ? &sup : sign == '_' ? &sub : nullptr;
        if (!slot || slot->has_value()) break;
        Arg arg = read_arg(e, pos + 1, end);
        *slot = parse_list(e, arg.start, arg.end, style, child_level(level), script_size, false);
        pos = skip_spaces(e, arg.next, end);
      }
      items.push_back(attach_scripts(e, std::move(nucleus), sup, sub, size, display));
    } else if (c == '{') {
      // An unmatched "{" runs to end. The group becomes one ordinary item at the same level and
      // style.
      size_t close = matching_brace(e, pos, end);
      items.push_back(ordinary(parse_list(e, pos + 1, close, style, level, size, display)));
      pos = std::min(close + 1, end);
    } else {
      // The typed '-' and '*' are drawn as their math code points, but the class still comes from
      // the typed character.
      char32_t glyph = c == '-' ? 0x2212 : c == '*' ? 0x2217 : c;
      items.push_back(
          Item{e.styled_glyph_box(glyph, style, size), false, Limits::Auto, char_class(c)});
      ++pos;
    }
  }
  return items;
}

std::pair<std::optional<Item>, size_t> parse_command(Engine& e, size_t pos, size_t end, int style,
                                                     int level, double size, bool display) {
  const std::u32string& t = e.text();
  Command cmd = read_command(e, pos);
  const std::u32string& name = cmd.name;
  size_t p = std::min(cmd.next, end);
  // Each code point is narrowed into the copy, which is cleared when any exceeds ASCII. Such names
  // skip every lookup below and are reported as unknown.
  std::string ascii(name.begin(), name.end());  // only compared against ASCII names
  for (char32_t ch : name) {
    if (ch > 0x7F) ascii.clear();
  }
  auto raw = [&](const Arg& a) { return std::u32string_view(t).substr(a.start, a.end - a.start); };
  auto same_level = [&](const Arg& a, int list_style = -1) {
    return parse_list(e, a.start, a.end, list_style < 0 ? style : list_style, level, size, display);
  };
  auto child = [&](const Arg& a) {
    return parse_list(e, a.start, a.end, style, child_level(level), e.child_size(size, level),
                      false);
  };

  if (!ascii.empty() || name.empty()) {
    if (std::optional<Symbol> sym = symbol_command(ascii)) {
      // Integral symbols default to limits beside; a following \limits can still change that.
      Limits limits = is_integral(sym->code) ? Limits::Beside : Limits::Auto;
      Box box = sym->large_operator ? e.op_glyph(sym->code, display, size)
                                    : e.styled_glyph_box(sym->code, style, size);
      return {Item{std::move(box), false, limits, sym->atom}, p};
    }
    if (is_function_name(ascii)) {
      return {Item{e.upright_run(name, size), false, Limits::Auto, AtomClass::Op}, p};
    }
    if (ascii == "operatorname") {
      Arg a = read_arg(e, p, end);
      return {Item{e.upright_run(raw(a), size), false, Limits::Auto, AtomClass::Op}, a.next};
    }
    if (std::optional<double> em = space_command(ascii)) {
      Box box;
      box.width = *em * size;
      return {Item{std::move(box), true, Limits::Auto, AtomClass::Ord}, p};
    }
    if (std::optional<int> alphabet = alphabet_command(ascii)) {
      Arg a = read_arg(e, p, end);
      return {ordinary(same_level(a, *alphabet)), a.next};
    }
    if (ascii == "text") {
      Arg a = read_arg(e, p, end);
      return {ordinary(e.text_run(raw(a), size)), a.next};
    }
    if (ascii == "frac" || ascii == "dfrac" || ascii == "tfrac" || ascii == "binom") {
      Arg a = read_arg(e, p, end);
      Arg b = read_arg(e, a.next, end);
      // binom lays out the same parts without a rule, wraps them in parentheses and classes them
      // Inner.
      bool ruled = ascii != "binom";
      // Numerator first: parsing records unknown commands, and arguments of one call are
      // evaluated in no fixed order.
      Box num = child(a);
      Box den = child(b);
      Box fraction = make_fraction(e, num, den, size, ruled);
      if (ruled) return {ordinary(std::move(fraction)), b.next};
      return {Item{make_delim(e, fraction, '(', ')', size), false, Limits::Auto, AtomClass::Inner},
              b.next};
    }
    if (ascii == "sqrt") {
      std::optional<Box> degree;
      size_t q = skip_spaces(e, p, end);
      // The degree needs a "]" from the index before end. Otherwise p stays put and the "[" is
      // read as the radicand argument.
      if (q < end && t[q] == '[') {
        size_t close = e.index().next_bracket(q + 1);
        if (close < end) {
          // The degree is sized as if its parent were at least at level 1. At level 0 with default
          // percentages, 10 becomes 10 × 0.5 ÷ 0.7, about 7.1.
          int degree_level = std::max(level, 1);
          degree = parse_list(e, q + 1, close, style, child_level(degree_level),
                              e.child_size(size, degree_level), false);
          p = close + 1;
        }
      }
      Arg a = read_arg(e, p, end);
      return {ordinary(make_radical(e, same_level(a), degree, size)), a.next};
    }
    if (ascii == "left") {
      // Without a matching \right, the body runs to end and the right side has no delimiter.
      // Otherwise the delimiter after \right is read, and parsing resumes past it.
      auto [left, body_start] = read_delim(e, p, end);
      auto right_at = matching_command(e, body_start, end, TokenIndex::Pair::LeftRight);
      size_t body_end = right_at ? right_at->first : end;
      char32_t right = NO_DELIMITER;
      size_t next = end;
      if (right_at) std::tie(right, next) = read_delim(e, right_at->second, end);
      Box body = parse_list(e, body_start, body_end, style, level, size, display);
      return {Item{make_delim(e, body, left, right, size), false, Limits::Auto, AtomClass::Inner},
              next};
    }
    // A lone \right gives no item but still consumes its delimiter.
    if (ascii == "right") return {std::nullopt, read_delim(e, p, end).second};
    if (std::optional<Accent> accent = accent_command(ascii)) {
      Arg a = read_arg(e, p, end);
      return {ordinary(make_accent(same_level(a), *accent, size)), a.next};
    }
    if (ascii == "textcolor" || ascii == "colorbox") {
      Arg color = read_arg(e, p, end);
      Arg content = read_arg(e, color.next, end);
      Box box = same_level(content);
      // A colour parse_hex_color cannot read leaves the content uncoloured.
      if (std::optional<Color> c = parse_hex_color(raw(color))) {
        box = make_colored(std::move(box), *c, ascii == "colorbox", size);
      }
      return {ordinary(std::move(box)), content.next};
    }
    if (ascii == "begin") {
      Arg env_name = read_arg(e, p, end);
      Environment env = environment(raw(env_name));
      auto end_at = matching_command(e, env_name.next, end, TokenIndex::Pair::BeginEnd);
      size_t body_end = end_at ? end_at->first : end;
      // Parsing resumes after the name argument of \end, or at end when no \end matches.
      size_t next = end_at ? read_arg(e, end_at->second, end).next : end;
      std::vector<std::vector<Box>> rows;
      for (const auto& row : split_cells(e, env_name.next, body_end)) {
        rows.emplace_back();
        for (const auto& [a, b] : row) {
          rows.back().push_back(parse_list(e, a, b, style, level, size, display));
        }
      }
      Box table = make_matrix(e, rows, env.left_align, size);
      return {Item{make_delim(e, table, env.left, env.right, size), false, Limits::Auto,
                   AtomClass::Inner},
              next};
    }
  }
  // Unknown: reported, drawn as its own letters; whatever follows is read as ordinary input.
  e.report_unknown(name);
  return {ordinary(e.upright_run(name, size)), p};
}

}  // namespace cv::math
