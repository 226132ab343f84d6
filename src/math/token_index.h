// Where the groups of one math segment close, found in one pass over the segment: the "}" that
// closes each "{", the \right or \end that closes a list, the separators of an environment's cells
// and the next "]". The parser asks these instead of scanning ahead, so that reading a formula
// nested k deep does not rescan the rest of the text k times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace cv::math {

class TokenIndex {
 public:
  // A command pair whose closer is found by counting the openers met on the way.
  enum class Pair { LeftRight, BeginEnd };

  explicit TokenIndex(const std::u32string& text);

  // Whether a token (one character, or a backslash and its name) starts at `pos` when the text is
  // read from its beginning. The answers below hold for token starts only.
  bool token_start(size_t pos) const { return pos < starts_.size() && starts_[pos]; }
  // The "}" that closes the "{" at `open`.
  std::optional<size_t> closing_brace(size_t open) const;
  // The first closer of `pair` at or after `pos` that no opener after `pos` takes: its backslash.
  std::optional<size_t> closer(Pair pair, size_t pos) const;
  // The innermost "{" open at `pos` (matched or not), read from the text's beginning.
  std::optional<size_t> group_at(size_t pos) const;
  // The first "&" or "\\" token at or after `pos` whose innermost open "{" is `group`.
  std::optional<size_t> next_separator(std::optional<size_t> group, size_t pos) const;
  // The first "]" character at or after `pos`, inside a command or not; the size when none.
  size_t next_bracket(size_t pos) const;

 private:
  struct Closers {
    std::vector<int32_t> depth;  // openers minus closers before each position
    std::unordered_map<int32_t, std::vector<uint32_t>> at_depth;  // closer positions, ascending
  };
  std::optional<size_t> closer_in(const Closers& c, size_t pos) const;

  std::vector<bool> starts_;
  std::vector<uint32_t> brace_;  // the closing "}" of each "{", NONE otherwise
  Closers left_right_, begin_end_;
  std::vector<uint32_t> group_, next_bracket_;
  std::unordered_map<uint32_t, std::vector<uint32_t>> separators_;  // by group, ascending
  static constexpr uint32_t NONE = UINT32_MAX;
};

}  // namespace cv::math
