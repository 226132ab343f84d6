// The fixed vocabulary of the math notation: atom classes, symbol and operator commands,
// function names, spaces, accents, delimiters and the styled alphabets.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cv::math {

// In the order the inter-atom spacing table uses.
enum class AtomClass : uint8_t { Ord, Op, Bin, Rel, Open, Close, Punct, Inner };

// Where the scripts of an item go.
enum class Limits : uint8_t { Beside = 0, AboveBelow = 1, Auto = 2 };

// Letter and digit alphabets selected by \mathrm, \mathbf ... (0 is the default: italic letters).
enum FontStyle : int {
  STYLE_NORMAL = 0,
  STYLE_RM = 1,
  STYLE_BF = 2,
  STYLE_IT = 3,
  STYLE_BFIT = 4,
  STYLE_BB = 5,
  STYLE_CAL = 6,
  STYLE_FRAK = 7,
  STYLE_SF = 8,
  STYLE_SFBF = 9,
  STYLE_TT = 10,
};

struct Symbol {
  char32_t code;
  AtomClass atom;
  bool large_operator;  // drawn by the operator rules (enlarged in display mode)
};

// A command that stands for one character: symbols and large operators.
std::optional<Symbol> symbol_command(std::string_view name);

// Integral signs keep their scripts beside them unless \limits asks otherwise.
inline bool is_integral(char32_t c) { return c >= 0x222B && c <= 0x2230; }

// \sin, \log, \lim ... : typeset as an upright run of their own name.
bool is_function_name(std::string_view name);

// Width in em of a spacing command ("\ ", \, \: \; \! \quad \qquad).
std::optional<double> space_command(std::string_view name);

// The alphabet of \mathrm ... \mathtt.
std::optional<int> alphabet_command(std::string_view name);

enum class Accent : uint8_t {
  Hat,
  Check,
  Tilde,
  Acute,
  Grave,
  Breve,
  Bar,
  Vec,
  Dot,
  Ddot,
  WideHat,
  WideTilde,
  Overline
};
std::optional<Accent> accent_command(std::string_view name);

// The code point a delimiter name or character stands for; U+002E means "no delimiter".
inline constexpr char32_t NO_DELIMITER = U'.';
std::optional<char32_t> delimiter(std::u32string_view name);

// The Mathematical Alphanumeric Symbols code point of c in alphabet `style`; c itself where the
// alphabet has no letter for it.
char32_t styled_char(char32_t c, int style);

// The reserved holes of the alphanumeric block, filled from the Letterlike Symbols.
std::optional<char32_t> bb_exc(char32_t c);
std::optional<char32_t> script_exc(char32_t c);
std::optional<char32_t> fraktur_exc(char32_t c);

}  // namespace cv::math
