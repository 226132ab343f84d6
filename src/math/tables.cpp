/*
 * Holds the name tables for math commands and maps characters into styled Unicode alphabets.
 * Symbol names sit in per-class arrays of name and code point. symbols() merges these once into a
 * hash map, tagging each with its atom class and flagging only the large operators. Spacing,
 * alphabet, accent and delimiter commands are small arrays scanned linearly by their lookup
 * functions. styled_char shifts a character by offset from the bases in ALPHABETS, after first
 * checking per-style exception tables for characters whose styled forms sit at separate code
 * points.
 */
#include "math/tables.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace cv::math {

namespace {

using A = AtomClass;

// A command name and its code point. Names are views of string literals, so the map keys built
// from them stay valid for the whole program.
struct Entry {
  std::string_view name;
  char32_t code;
};

// Aliases simply repeat a code point, as with epsilon and varepsilon, lnot and neg, or emptyset
// and varnothing. Each name is its own key.
constexpr Entry ORDINARY[] = {
    {"alpha", 0x03B1},       {"beta", 0x03B2},
    {"gamma", 0x03B3},       {"delta", 0x03B4},
    {"epsilon", 0x03B5},     {"varepsilon", 0x03B5},
    {"zeta", 0x03B6},        {"eta", 0x03B7},
    {"theta", 0x03B8},       {"iota", 0x03B9},
    {"kappa", 0x03BA},       {"lambda", 0x03BB},
    {"mu", 0x03BC},          {"nu", 0x03BD},
    {"xi", 0x03BE},          {"omicron", 0x03BF},
    {"pi", 0x03C0},          {"rho", 0x03C1},
    {"varsigma", 0x03C2},    {"sigma", 0x03C3},
    {"tau", 0x03C4},         {"upsilon", 0x03C5},
    {"phi", 0x03C6},         {"chi", 0x03C7},
    {"psi", 0x03C8},         {"omega", 0x03C9},
    {"vartheta", 0x03D1},    {"varphi", 0x03D5},
    {"varpi", 0x03D6},       {"varrho", 0x03F1},
    {"Gamma", 0x0393},       {"Delta", 0x0394},
    {"Theta", 0x0398},       {"Lambda", 0x039B},
    {"Xi", 0x039E},          {"Pi", 0x03A0},
    {"Sigma", 0x03A3},       {"Upsilon", 0x03A5},
    {"Phi", 0x03A6},         {"Psi", 0x03A8},
    {"Omega", 0x03A9},       {"lnot", 0x00AC},
    {"neg", 0x00AC},         {"degree", 0x00B0},
    {"prime", 0x2032},       {"hbar", 0x210F},
    {"hslash", 0x210F},      {"Im", 0x2111},
    {"ell", 0x2113},         {"wp", 0x2118},
    {"Re", 0x211C},          {"aleph", 0x2135},
    {"beth", 0x2136},        {"forall", 0x2200},
    {"partial", 0x2202},     {"exists", 0x2203},
    {"nexists", 0x2204},     {"emptyset", 0x2205},
    {"varnothing", 0x2205},  {"nabla", 0x2207},
    {"surd", 0x221A},        {"infty", 0x221E},
    {"angle", 0x2220},       {"measuredangle", 0x2221},
    {"top", 0x22A4},         {"bot", 0x22A5},
    {"Box", 0x25A1},         {"triangle", 0x25B3},
    {"spadesuit", 0x2660},   {"heartsuit", 0x2661},
    {"diamondsuit", 0x2662}, {"clubsuit", 0x2663},
    {"flat", 0x266D},        {"natural", 0x266E},
    {"sharp", 0x266F},       {"checkmark", 0x2713},
};

// The class comes from the table, not the code point: bigtriangleup here and triangle in ORDINARY
// share 0x25B3 but are Bin and Ord.
constexpr Entry BINARY[] = {
    {"pm", 0x00B1},
    {"times", 0x00D7},
    {"div", 0x00F7},
    {"dagger", 0x2020},
    {"ddagger", 0x2021},
    {"mp", 0x2213},
    {"setminus", 0x2216},
    {"ast", 0x2217},
    {"circ", 0x2218},
    {"bullet", 0x2219},
    {"land", 0x2227},
    {"wedge", 0x2227},
    {"lor", 0x2228},
    {"vee", 0x2228},
    {"cap", 0x2229},
    {"cup", 0x222A},
    {"wr", 0x2240},
    {"uplus", 0x228E},
    {"sqcap", 0x2293},
    {"sqcup", 0x2294},
    {"oplus", 0x2295},
    {"ominus", 0x2296},
    {"otimes", 0x2297},
    {"oslash", 0x2298},
    {"odot", 0x2299},
    {"diamond", 0x22C4},
    {"cdot", 0x22C5},
    {"star", 0x22C6},
    {"bigtriangleup", 0x25B3},
    {"triangleright", 0x25B7},
    {"bigtriangledown", 0x25BD},
    {"triangleleft", 0x25C1},
    {"amalg", 0x2A3F},
};

// perp shares 0x22A5 with bot in ORDINARY, yet is looked up as a relation because the key is the
// name.
constexpr Entry RELATION[] = {
    {"gets", 0x2190},
    {"leftarrow", 0x2190},
    {"uparrow", 0x2191},
    {"rightarrow", 0x2192},
    {"to", 0x2192},
    {"downarrow", 0x2193},
    {"leftrightarrow", 0x2194},
    {"updownarrow", 0x2195},
    {"nwarrow", 0x2196},
    {"nearrow", 0x2197},
    {"searrow", 0x2198},
    {"swarrow", 0x2199},
    {"mapsto", 0x21A6},
    {"hookleftarrow", 0x21A9},
    {"hookrightarrow", 0x21AA},
    {"Leftarrow", 0x21D0},
    {"Rightarrow", 0x21D2},
    {"Leftrightarrow", 0x21D4},
    {"in", 0x2208},
    {"notin", 0x2209},
    {"ni", 0x220B},
    {"owns", 0x220B},
    {"propto", 0x221D},
    {"mid", 0x2223},
    {"parallel", 0x2225},
    {"sim", 0x223C},
    {"simeq", 0x2243},
    {"cong", 0x2245},
    {"approx", 0x2248},
    {"asymp", 0x224D},
    {"doteq", 0x2250},
    {"ne", 0x2260},
    {"neq", 0x2260},
    {"equiv", 0x2261},
    {"le", 0x2264},
    {"leq", 0x2264},
    {"ge", 0x2265},
    {"geq", 0x2265},
    {"ll", 0x226A},
    {"gg", 0x226B},
    {"prec", 0x227A},
    {"succ", 0x227B},
    {"subset", 0x2282},
    {"supset", 0x2283},
    {"subseteq", 0x2286},
    {"supseteq", 0x2287},
    {"sqsubseteq", 0x2291},
    {"sqsupseteq", 0x2292},
    {"vdash", 0x22A2},
    {"dashv", 0x22A3},
    {"perp", 0x22A5},
    {"models", 0x22A8},
    {"bowtie", 0x22C8},
    {"longleftarrow", 0x27F5},
    {"longrightarrow", 0x27F6},
    {"Longrightarrow", 0x27F9},
    {"preceq", 0x2AAF},
    {"succeq", 0x2AB0},
};

// The same six names also appear in delimiter() with the same code points. Here they are single
// symbols of class Open or Close.
constexpr Entry OPENING[] = {{"lceil", 0x2308}, {"lfloor", 0x230A}, {"langle", 0x27E8}};
constexpr Entry CLOSING[] = {{"rceil", 0x2309}, {"rfloor", 0x230B}, {"rangle", 0x27E9}};
constexpr Entry PUNCTUATION[] = {{"ldots", 0x2026}};
// dots and ldots share 0x2026 but differ in class: Inner here, Punct above.
constexpr Entry INNER[] = {
    {"dots", 0x2026}, {"cdots", 0x22EF}, {"vdots", 0x22EE}, {"ddots", 0x22F1}};

// These are the only entries that symbols() marks as large.
constexpr Entry LARGE_OPERATORS[] = {
    {"sum", 0x2211},      {"prod", 0x220F},      {"coprod", 0x2210},   {"int", 0x222B},
    {"iint", 0x222C},     {"iiint", 0x222D},     {"oint", 0x222E},     {"bigodot", 0x2A00},
    {"bigoplus", 0x2A01}, {"bigotimes", 0x2A02}, {"biguplus", 0x2A04}, {"bigsqcup", 0x2A06},
    {"bigwedge", 0x22C0}, {"bigvee", 0x22C1},    {"bigcap", 0x22C2},   {"bigcup", 0x22C3},
};

// Matched only as whole names, so "limsup" is found as itself, not through "lim".
constexpr std::string_view FUNCTION_NAMES[] = {
    "sin",    "cos",    "tan",    "cot",    "sec",    "csc",    "sinh", "cosh", "tanh",
    "coth",   "arcsin", "arccos", "arctan", "log",    "ln",     "lg",   "exp",  "lim",
    "limsup", "liminf", "max",    "min",    "sup",    "inf",    "det",  "gcd",  "deg",
    "dim",    "hom",    "ker",    "arg",    "argmax", "argmin", "Pr",
};

const std::unordered_map<std::string_view, Symbol>& symbols() {
  // A function-local static initialised by a lambda, so the map is built once, on the first call.
  static const auto table = [] {
    std::unordered_map<std::string_view, Symbol> t;
    auto add = [&](const auto& entries, AtomClass atom, bool large) {
      // emplace keeps the first insertion for a key, so a name listed in two tables would keep the
      // class of the table added earlier below.
      for (const Entry& e : entries) t.emplace(e.name, Symbol{e.code, atom, large});
    };
    add(ORDINARY, A::Ord, false);
    add(BINARY, A::Bin, false);
    add(RELATION, A::Rel, false);
    add(OPENING, A::Open, false);
    add(CLOSING, A::Close, false);
    add(PUNCTUATION, A::Punct, false);
    add(INNER, A::Inner, false);
    add(LARGE_OPERATORS, A::Op, true);
    return t;
  }();
  return table;
}

// Capital, small and digit bases of the alphabets; 0 leaves that group unchanged.
struct Alphabet {
  // Code points of 'A', 'a' and '0' in the styled block; the other letters and digits follow by
  // offset.
  char32_t capital, small, digit;
};
// Indexed directly by the style value in styled_char, so row order must match the style numbering.
// Bold 'C' gives 0x1D400 + 2; italic rows have no digit base, so digits stay upright.
constexpr Alphabet ALPHABETS[] = {
    {0x1D434, 0x1D44E, 0},        // 0 italic
    {0, 0, 0},                    // 1 roman
    {0x1D400, 0x1D41A, 0x1D7CE},  // 2 bold
    {0x1D434, 0x1D44E, 0},        // 3 italic
    {0x1D468, 0x1D482, 0},        // 4 bold italic
    {0x1D538, 0x1D552, 0x1D7D8},  // 5 double-struck
    {0x1D49C, 0x1D4B6, 0},        // 6 script
    {0x1D504, 0x1D51E, 0},        // 7 fraktur
    {0x1D5A0, 0x1D5BA, 0x1D7E2},  // 8 sans-serif
    {0x1D5D4, 0x1D5EE, 0x1D7EC},  // 9 sans-serif bold
    {0x1D670, 0x1D68A, 0x1D7F6},  // 10 monospace
};

template <size_t N>
std::optional<char32_t> lookup(const std::pair<char32_t, char32_t> (&table)[N], char32_t c) {
  for (const auto& [from, to] : table) {
    if (from == c) return to;
  }
  return std::nullopt;
}

// Double-struck letters taken from these code points instead of the block offset. For example, 'R'
// gives 0x211D rather than 0x1D538 + 17.
constexpr std::pair<char32_t, char32_t> BB_EXC[] = {{'C', 0x2102}, {'H', 0x210D}, {'N', 0x2115},
                                                    {'P', 0x2119}, {'Q', 0x211A}, {'R', 0x211D},
                                                    {'Z', 0x2124}};
// Both capitals and the small letters e, g and o have exceptions.
constexpr std::pair<char32_t, char32_t> SCRIPT_EXC[] = {
    {'B', 0x212C}, {'E', 0x2130}, {'F', 0x2131}, {'H', 0x210B}, {'I', 0x2110}, {'L', 0x2112},
    {'M', 0x2133}, {'R', 0x211B}, {'e', 0x212F}, {'g', 0x210A}, {'o', 0x2134}};
constexpr std::pair<char32_t, char32_t> FRAKTUR_EXC[] = {
    {'C', 0x212D}, {'H', 0x210C}, {'I', 0x2111}, {'R', 0x211C}, {'Z', 0x2128}};

}  // namespace

std::optional<Symbol> symbol_command(std::string_view name) {
  auto it = symbols().find(name);
  if (it == symbols().end()) return std::nullopt;
  return it->second;
}

bool is_function_name(std::string_view name) {
  return std::find(std::begin(FUNCTION_NAMES), std::end(FUNCTION_NAMES), name) !=
         std::end(FUNCTION_NAMES);
}

// Widths in the unit where quad is 1 and qquad 2; the "!" entry is negative, pulling its
// neighbours closer together.
std::optional<double> space_command(std::string_view name) {
  static constexpr std::pair<std::string_view, double> SPACES[] = {
      {" ", 0.25},     {",", 0.16667}, {":", 0.22222}, {";", 0.27778},
      {"!", -0.16667}, {"quad", 1.0},  {"qquad", 2.0}};
  for (const auto& [n, em] : SPACES) {
    if (n == name) return em;
  }
  return std::nullopt;
}

std::optional<int> alphabet_command(std::string_view name) {
  // mathcal and mathscr both give STYLE_CAL, so both use the script alphabet and SCRIPT_EXC.
  static constexpr std::pair<std::string_view, int> NAMES[] = {
      {"mathrm", STYLE_RM},     {"mathbf", STYLE_BF},     {"mathit", STYLE_IT},
      {"mathbfit", STYLE_BFIT}, {"mathbb", STYLE_BB},     {"mathcal", STYLE_CAL},
      {"mathscr", STYLE_CAL},   {"mathfrak", STYLE_FRAK}, {"mathsf", STYLE_SF},
      {"mathsfbf", STYLE_SFBF}, {"mathtt", STYLE_TT}};
  for (const auto& [n, style] : NAMES) {
    if (n == name) return style;
  }
  return std::nullopt;
}

std::optional<Accent> accent_command(std::string_view name) {
  static constexpr std::pair<std::string_view, Accent> NAMES[] = {
      {"hat", Accent::Hat},          {"check", Accent::Check},     {"tilde", Accent::Tilde},
      {"acute", Accent::Acute},      {"grave", Accent::Grave},     {"breve", Accent::Breve},
      {"bar", Accent::Bar},          {"vec", Accent::Vec},         {"dot", Accent::Dot},
      {"ddot", Accent::Ddot},        {"widehat", Accent::WideHat}, {"widetilde", Accent::WideTilde},
      {"overline", Accent::Overline}};
  for (const auto& [n, accent] : NAMES) {
    if (n == name) return accent;
  }
  return std::nullopt;
}

std::optional<char32_t> delimiter(std::u32string_view name) {
  // Any of the nine listed characters, including '.', is returned as itself. Another single
  // character falls through to the named table, which has no one-character names, so it yields
  // nullopt.
  if (name.size() == 1 && std::u32string_view(U"()[]{}|/.").find(name[0]) != name.npos) {
    return name[0];
  }
  // lbrace and rbrace give the plain braces, and vert gives the same '|' as the one-character
  // form.
  static constexpr std::pair<std::u32string_view, char32_t> NAMES[] = {
      {U"vert", 0x007C},     {U"Vert", 0x2016},   {U"lbrace", '{'},     {U"rbrace", '}'},
      {U"langle", 0x27E8},   {U"rangle", 0x27E9}, {U"lceil", 0x2308},   {U"rceil", 0x2309},
      {U"lfloor", 0x230A},   {U"rfloor", 0x230B}, {U"uparrow", 0x2191}, {U"downarrow", 0x2193},
      {U"backslash", 0x005C}};
  for (const auto& [n, code] : NAMES) {
    if (n == name) return code;
  }
  return std::nullopt;
}

std::optional<char32_t> bb_exc(char32_t c) { return lookup(BB_EXC, c); }
std::optional<char32_t> script_exc(char32_t c) { return lookup(SCRIPT_EXC, c); }
std::optional<char32_t> fraktur_exc(char32_t c) { return lookup(FRAKTUR_EXC, c); }

char32_t styled_char(char32_t c, int style) {
  // Out-of-range styles return c unchanged before the ALPHABETS row is indexed.
  if (style < 0 || style > STYLE_TT) return c;
  std::optional<char32_t> exception;
  switch (style) {
    case STYLE_NORMAL:
    case STYLE_IT:
      // In these styles Greek small letters shift into the italic Greek block: beta 0x03B2 gives
      // 0x1D6FC + 1. Latin letters other than 'h' fall through to the italic row.
      if (c == 'h') return 0x210E;
      if (c >= 0x03B1 && c <= 0x03C9) return 0x1D6FC + (c - 0x03B1);
      break;
    case STYLE_BB:
      exception = bb_exc(c);
      break;
    case STYLE_CAL:
      exception = script_exc(c);
      break;
    case STYLE_FRAK:
      exception = fraktur_exc(c);
      break;
    default:
      break;
  }
  // An exception takes priority over the alphabet offset, for example double-struck 'N' giving
  // 0x2115.
  if (exception) return *exception;
  const Alphabet& a = ALPHABETS[style];
  // A zero base leaves that group as it is, as with italic digits or the whole roman row.
  // Sans-serif 'b' gives 0x1D5BA + 1.
  if (c >= 'A' && c <= 'Z' && a.capital) return a.capital + (c - 'A');
  if (c >= 'a' && c <= 'z' && a.small) return a.small + (c - 'a');
  if (c >= '0' && c <= '9' && a.digit) return a.digit + (c - '0');
  // Anything outside A–Z, a–z and 0–9 not caught above is returned unchanged, such as Greek under
  // bold.
  return c;
}

}  // namespace cv::math
