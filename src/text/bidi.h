// Direction of the characters of one line of text: the resolved embedding levels of the Unicode
// bidirectional algorithm for a single paragraph without explicit embeddings or isolates, and the
// visual order of the runs they form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace cv::text {

// A maximal stretch of bytes of one level; odd levels read right to left.
struct BidiRun {
  size_t begin = 0, end = 0;
  uint8_t level = 0;
};

// The level runs of `text` in logical order (none for an empty text).
std::vector<BidiRun> bidi_runs(std::string_view text);

// The order in which to lay out items of the given levels from left to right: from the highest
// level down to the lowest odd one, every stretch of items at that level or above is reversed.
std::vector<size_t> visual_order(const std::vector<uint8_t>& levels);

}  // namespace cv::text
