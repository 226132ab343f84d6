// A string shown in a message the way a string literal is written.
#pragma once

#include <string>
#include <string_view>

namespace cv {

// In double quotes, escaping '"' and '\\', newline, carriage return and tab as \n \r \t, and any
// other control character as \u{XX} (lower-case hex).
std::string quoted_literal(std::string_view text);

}  // namespace cv
