/*
 * Builds every answer in one forward pass that reads tokens the way the parser does, keeping a
 * stack of open braces and two running depths (\left/\right and \begin/\end), then fills the
 * next-"]" table in one backward pass. Queries are then an array lookup or a binary search in a
 * list of positions kept per depth or per group. These lists are ascending because positions are
 * appended in text order.
 */
#include "math/token_index.h"

#include <algorithm>

namespace cv::math {

namespace {

bool is_ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool name_is(const std::u32string& text, size_t at, size_t stop, std::u32string_view name) {
  return std::u32string_view(text).substr(at, stop - at) == name;
}

}  // namespace

TokenIndex::TokenIndex(const std::u32string& text) {
  size_t n = text.size();
  // Positions are stored in 32 bits; a longer text has no index and is read by scanning.
  if (n >= NONE) return;
  // After the early return every table stays empty, so token_start is false everywhere and
  // closing_brace, closer and group_at return nothing.
  starts_.assign(n, false);
  brace_.assign(n, NONE);
  left_right_.depth.assign(n + 1, 0);
  begin_end_.depth.assign(n + 1, 0);
  group_.assign(n + 1, NONE);
  next_bracket_.assign(n + 1, uint32_t(n));

  std::vector<uint32_t> open_braces;
  int32_t lr = 0, be = 0;
  auto group = [&] { return open_braces.empty() ? NONE : open_braces.back(); };
  for (size_t pos = 0; pos < n;) {
    char32_t c = text[pos];
    // The same reading as the parser's: a backslash takes a run of ASCII letters, or any one
    // character, as its name.
    size_t at = pos + 1;
    // A backslash without a letter after it takes one character, or only itself at the text's end.
    // In \alpha2 the name is alpha, and 2 starts the next token.
    size_t next = c == '\\' ? std::min(at + 1, n) : at;
    if (c == '\\' && at < n && is_ascii_letter(text[at])) {
      while (next < n && is_ascii_letter(text[next])) ++next;
    }
    starts_[pos] = true;
    // Every position of the token records the state before the token acts, so a \left's own
    // position holds the depth outside it.
    for (size_t p = pos; p < next; ++p) {
      group_[p] = group();
      left_right_.depth[p] = lr, begin_end_.depth[p] = be;
    }
    if (c == '\\') {
      if (name_is(text, at, next, U"left")) {
        ++lr;
      } else if (name_is(text, at, next, U"right")) {
        // A closer is filed under the depth it closes, before the decrement. In \left( a \left[ b
        // \right] \right) the inner \right goes under 2 and the outer under 1, so a, at depth 1,
        // finds the outer one.
        left_right_.at_depth[lr].push_back(uint32_t(pos));
        --lr;
      } else if (name_is(text, at, next, U"begin")) {
        ++be;
      } else if (name_is(text, at, next, U"end")) {
        begin_end_.at_depth[be].push_back(uint32_t(pos));
        --be;
      } else if (name_is(text, at, next, U"\\")) {
        separators_[group()].push_back(uint32_t(pos));
      }
    } else if (c == '{') {
      open_braces.push_back(uint32_t(pos));
    } else if (c == '}' && !open_braces.empty()) {
      brace_[open_braces.back()] = uint32_t(pos);
      open_braces.pop_back();
    } else if (c == '&') {
      separators_[group()].push_back(uint32_t(pos));
    }
    pos = next;
  }
  left_right_.depth[n] = lr, begin_end_.depth[n] = be;
  group_[n] = group();
  for (size_t pos = n; pos-- > 0;) {
    // Filling from the end makes each entry the nearest "]" at or after it; next_bracket_[n] stays
    // n.
    next_bracket_[pos] = text[pos] == ']' ? uint32_t(pos) : next_bracket_[pos + 1];
  }
}

std::optional<size_t> TokenIndex::closing_brace(size_t open) const {
  if (open >= brace_.size() || brace_[open] == NONE) return std::nullopt;
  return brace_[open];
}

std::optional<size_t> TokenIndex::closer_in(const Closers& c, size_t pos) const {
  if (pos >= c.depth.size()) return std::nullopt;
  // Read from pos, a closer ends the list when no opener since pos is still open: that is the
  // first closer met at the depth pos starts at.
  auto list = c.at_depth.find(c.depth[pos]);
  if (list == c.at_depth.end()) return std::nullopt;
  auto it = std::lower_bound(list->second.begin(), list->second.end(), uint32_t(pos));
  if (it == list->second.end()) return std::nullopt;
  return *it;
}

std::optional<size_t> TokenIndex::closer(Pair pair, size_t pos) const {
  return closer_in(pair == Pair::LeftRight ? left_right_ : begin_end_, pos);
}

std::optional<size_t> TokenIndex::group_at(size_t pos) const {
  if (pos >= group_.size() || group_[pos] == NONE) return std::nullopt;
  return group_[pos];
}

std::optional<size_t> TokenIndex::next_separator(std::optional<size_t> group, size_t pos) const {
  // The top level, outside every brace, is kept under the key NONE.
  auto list = separators_.find(group ? uint32_t(*group) : NONE);
  if (list == separators_.end()) return std::nullopt;
  auto it = std::lower_bound(list->second.begin(), list->second.end(), uint32_t(pos));
  if (it == list->second.end()) return std::nullopt;
  return *it;
}

size_t TokenIndex::next_bracket(size_t pos) const {
  return pos < next_bracket_.size() ? next_bracket_[pos] : starts_.size();
}

}  // namespace cv::math
