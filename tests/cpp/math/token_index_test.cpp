// The index must answer exactly what reading ahead from the position would find.
#include "math/token_index.h"

#include <gtest/gtest.h>

#include <random>

namespace cv::math {
namespace {

bool is_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The end of the token at `pos`: one character, or a backslash and its name.
size_t token_end(const std::u32string& t, size_t pos) {
  // A character other than a backslash is a token of its own.
  if (t[pos] != '\\') return pos + 1;
  size_t at = pos + 1;
  // A trailing backslash is a one-character token with an empty name.
  if (at >= t.size()) return at;
  // A backslash before a non-letter takes just that character, so "\{" and "\\" are two-character
  // tokens, the latter named "\".
  if (!is_letter(t[at])) return at + 1;
  while (at < t.size() && is_letter(t[at])) ++at;
  return at;
}

std::u32string name_at(const std::u32string& t, size_t pos) {
  // Returns the name without its backslash and empty for other tokens. For example "\leftx" gives
  // "leftx", which does not match "left".
  return t[pos] == '\\' ? t.substr(pos + 1, token_end(t, pos) - pos - 1) : std::u32string{};
}

// Steps token by token, so the braces of "\{" and "\}" are skipped inside their command. Gives
// nullopt when the brace is never closed.
std::optional<size_t> scan_brace(const std::u32string& t, size_t open) {
  int depth = 0;
  for (size_t pos = open + 1; pos < t.size(); pos = token_end(t, pos)) {
    if (t[pos] == '{') ++depth;
    // The decrement comes after the comparison, so a "}" seen at depth 0 is the match.
    if (t[pos] == '}' && depth-- == 0) return pos;
  }
  return std::nullopt;
}

// Finds the first closer at or after pos that no opener at or after pos pairs with. From a
// "\left", its own "\right" is paired, and the search goes on to an outer one.
std::optional<size_t> scan_closer(const std::u32string& t, size_t pos, std::u32string_view open,
                                  std::u32string_view close) {
  int depth = 0;
  for (; pos < t.size(); pos = token_end(t, pos)) {
    if (name_at(t, pos) == open) ++depth;
    if (name_at(t, pos) == close && depth-- == 0) return pos;
  }
  return std::nullopt;
}

// Separators outside braces opened since `start`; a "}" with nothing open is passed over.
std::vector<size_t> scan_separators(const std::u32string& t, size_t start) {
  std::vector<size_t> found;
  int depth = 0;
  for (size_t pos = start; pos < t.size(); pos = token_end(t, pos)) {
    if (t[pos] == '{') ++depth;
    if (t[pos] == '}' && depth > 0) --depth;
    if (depth == 0 && (t[pos] == '&' || name_at(t, pos) == U"\\")) found.push_back(pos);
  }
  return found;
}

// Builds the same list from index queries. It collects separators inside the current group up to
// its closing brace, then continues past that brace in the enclosing group, as scan_separators
// does by passing over an unmatched "}".
std::vector<size_t> indexed_separators(const TokenIndex& index, const std::u32string& t,
                                       size_t start) {
  std::vector<size_t> found;
  std::optional<size_t> group = index.group_at(start);
  for (size_t pos = start; pos < t.size();) {
    // A group with no closing brace runs to the end of the text.
    size_t close = group ? index.closing_brace(*group).value_or(t.size()) : t.size();
    std::optional<size_t> sep = index.next_separator(group, pos);
    if (sep && *sep < close) {
      found.push_back(*sep);
      pos = token_end(t, *sep);
    } else if (close < t.size()) {
      pos = close + 1;
      group = index.group_at(pos);
    } else {
      break;
    }
  }
  return found;
}

TEST(TokenIndex, AgreesWithReadingAheadOnRandomText) {
  // Escaped characters, a lone backslash and "\leftx" check that names and escapes are matched
  // whole.
  const std::u32string pieces[] = {U"{",       U"}",     U"&",   U"\\\\", U"\\left", U"\\right",
                                   U"\\begin", U"\\end", U"]",   U"x",    U" ",      U"\\{",
                                   U"\\}",     U"\\&",   U"\\]", U"\\",   U"\\leftx"};
  // A fixed seed makes a failing text reproducible by its round number.
  std::mt19937 rng(7);
  for (int round = 0; round < 400; ++round) {
    std::u32string t;
    size_t len = rng() % 40;
    for (size_t i = 0; i < len; ++i) t += pieces[rng() % std::size(pieces)];
    TokenIndex index(t);
    // The queries are only asked at token starts, and the index must mark each of them.
    for (size_t pos = 0; pos < t.size(); pos = token_end(t, pos)) {
      ASSERT_TRUE(index.token_start(pos));
      std::string where = "text #" + std::to_string(round) + " at " + std::to_string(pos);
      if (t[pos] == '{') {
        EXPECT_EQ(index.closing_brace(pos), scan_brace(t, pos)) << where;
      }
      EXPECT_EQ(index.closer(TokenIndex::Pair::LeftRight, pos),
                scan_closer(t, pos, U"left", U"right"))
          << where;
      EXPECT_EQ(index.closer(TokenIndex::Pair::BeginEnd, pos),
                scan_closer(t, pos, U"begin", U"end"))
          << where;
      EXPECT_EQ(indexed_separators(index, t, pos), scan_separators(t, pos)) << where;
      // This is a raw character search, so the "]" of "\]" counts too, and no bracket gives
      // t.size().
      EXPECT_EQ(index.next_bracket(pos), std::min(t.find(U']', pos), t.size())) << where;
    }
  }
}

}  // namespace
}  // namespace cv::math
