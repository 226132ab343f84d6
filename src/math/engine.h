// The math engine of one math segment: its characters, its faces, the glyph boxes every construct
// is built from, and the list of commands it did not know.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "math/box.h"
#include "math/math_font.h"
#include "math/tables.h"
#include "math/token_index.h"
#include "text/text.h"

namespace cv::math {

// The parser's unit of output: a laid-out box and how it takes part in spacing and scripts.
struct Item {
  Box box;
  bool space = false;  // explicit spaces: no inter-atom spacing around them
  Limits limits = Limits::Auto;
  AtomClass atom = AtomClass::Ord;
};

class Engine {
 public:
  // `math` must be the opened `fonts.math`; `extra` the opened `fonts.stix_extra`, if any.
  Engine(std::u32string text, const text::MathFonts& fonts, MathFont math,
         std::optional<MathFont> extra);

  const std::u32string& text() const { return text_; }
  const TokenIndex& index() const { return index_; }
  const std::vector<std::string>& unknown_commands() const { return unknown_; }

  // Lists nest by recursion; past this depth a list's characters are set flat, one glyph each,
  // so that pathological input (thousands of "{") cannot exhaust the stack.
  static constexpr int MAX_NESTING = 100;
  int nesting = 0;
  void report_unknown(std::u32string_view name);

  // A MATH length constant in points at `size`; `fallback_em` × size without a MATH table.
  double length(hb_ot_math_constant_t which, double fallback_em, double size) const;
  double axis(double size) const { return length(HB_OT_MATH_CONSTANT_AXIS_HEIGHT, 0.25, size); }
  // The size of a script, fraction part or degree whose parent is at `level`.
  double child_size(double size, int level) const;
  const MathFont& math_face() const { return math_; }
  // The face that draws c: the math face, else the extra face, else the math face's glyph 0.
  const MathFont* face_for(char32_t c, uint32_t* glyph) const;

  std::optional<Box> plain_glyph_box(const MathFont& face, char32_t c, double size) const;
  Box math_glyph_box(char32_t c, double size) const;
  // Cached per engine: long formulas repeat the same few characters at the same few sizes.
  Box styled_glyph_box(char32_t c, int style, double size) const;
  Box op_glyph(char32_t c, bool display, double size) const;
  Box stretchy_delim(char32_t c, double size, double target, double axis) const;
  // A glyph's filled outline with its origin at (0, 0), cached: it is placed by reference.
  Drawing outline(const MathFont& face, uint32_t glyph, double size) const;
  // \text{...}: shaped in the body face of the selector's style.
  Box text_run(std::u32string_view chars, double size) const;
  // Function names, \operatorname and unknown commands: upright letters side by side.
  Box upright_run(std::u32string_view chars, double size) const;

 private:
  Box select_styled_glyph(char32_t c, int style, double size) const;
  Box centred_on_axis(char32_t c, double size, double min_height, bool grow, double axis) const;

  std::u32string text_;
  TokenIndex index_;
  const text::MathFonts& fonts_;
  std::array<std::optional<MathFont>, 4> body_;  // regular, italic, bold, bold italic
  std::optional<MathFont> symbol_;
  MathFont math_;
  std::optional<MathFont> extra_;
  std::vector<std::string> unknown_;
  struct GlyphKey {
    char32_t c;
    int style;
    double size;
    bool operator==(const GlyphKey&) const = default;
  };
  struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const {
      return std::hash<double>()(k.size) * 31 + (size_t(k.c) << 4 | size_t(k.style));
    }
  };
  mutable std::unordered_map<GlyphKey, Box, GlyphKeyHash> glyph_boxes_;
  // Outlines by face (0 math, 1 extra), glyph and size.
  mutable std::unordered_map<GlyphKey, Drawing, GlyphKeyHash> outlines_;
};

GlyphRun single_glyph_run(const FontData& font, uint32_t glyph, char32_t c, double advance,
                          double size);

// Parser (in parser.cpp). Positions index the engine's characters.
std::vector<Item> parse_items(Engine& e, size_t start, size_t end, int style, int level,
                              double size, bool display);
struct Command {
  std::u32string name;
  size_t next;
};
Command read_command(const Engine& e, size_t pos);
struct Arg {
  size_t start, end, next;
};
Arg read_arg(const Engine& e, size_t pos, size_t end);
std::pair<char32_t, size_t> read_delim(const Engine& e, size_t pos, size_t end);
std::pair<std::optional<Item>, size_t> parse_command(Engine& e, size_t pos, size_t end, int style,
                                                     int level, double size, bool display);
// parse_items then assemble.
Box parse_list(Engine& e, size_t start, size_t end, int style, int level, double size,
               bool display);

// Constructs (in constructs.cpp).
Box assemble(std::vector<Item> items, int level, double size);
Item attach_scripts(const Engine& e, Item nucleus, const std::optional<Box>& sup,
                    const std::optional<Box>& sub, double size, bool display);
Box make_fraction(const Engine& e, const Box& num, const Box& den, double size, bool ruled);
Box make_radical(const Engine& e, const Box& radicand, const std::optional<Box>& degree,
                 double size);
Box make_delim(const Engine& e, const Box& body, char32_t left, char32_t right, double size);
Box make_accent(const Box& arg, Accent accent, double size);
Box make_matrix(const Engine& e, const std::vector<std::vector<Box>>& rows, bool left_align,
                double size);
Box make_colored(Box content, Color color, bool box, double size);
std::optional<Color> parse_hex_color(std::u32string_view text);

}  // namespace cv::math
