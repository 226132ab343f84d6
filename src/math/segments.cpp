#include "math/segments.h"

namespace cv::math {

std::vector<std::pair<bool, std::string>> split_segments(std::string_view text) {
  std::vector<std::pair<bool, std::string>> segments;
  bool in_math = false;
  std::string current;
  // Working on bytes is safe: '\\' and '$' never occur inside a multi-byte UTF-8 sequence.
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && text[i + 1] == '$') {
      current += '$';
      ++i;
    } else if (c == '$') {
      segments.emplace_back(in_math, std::move(current));
      current.clear();
      in_math = !in_math;
    } else {
      current += c;
    }
  }
  segments.emplace_back(in_math, std::move(current));
  return segments;
}

}  // namespace cv::math
