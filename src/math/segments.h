// Cutting a string into plain-text and math pieces at its unescaped dollar signs.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cv::math {

// (is_math, text) pairs in order, empty pieces included: "a$b$c" gives three, "$b$" gives an
// empty text piece, the math and another empty text piece. A backslash before a dollar sign makes
// it a literal dollar (the backslash is dropped); every other backslash is kept.
std::vector<std::pair<bool, std::string>> split_segments(std::string_view text);

}  // namespace cv::math
