// The number, colour and text forms every value of an SVG document is written in.
#pragma once

#include <string>
#include <string_view>

#include "core/scene.h"

namespace cv::svg {

// Fixed three decimals, never an exponent: 12 -> "12.000", NaN -> "NaN", infinities "inf"/"-inf".
void append_fixed3(std::string& out, double v);
// Shortest decimal that reads back to the same value, without a trailing ".0" or an exponent.
void append_shortest(std::string& out, double v);
void append_shortest(std::string& out, float v);
// "#rrggbb" in lowercase hexadecimal; alpha is written separately as an opacity.
void append_color(std::string& out, Color c);
// ` NAME="a/255"` when the alpha is not opaque; nothing otherwise.
void append_alpha_attr(std::string& out, const char* name, uint8_t alpha);
// Text content: markup characters as entities, characters XML 1.0 forbids as U+FFFD.
void append_escaped_text(std::string& out, std::string_view text);

std::string fixed3(double v);

}  // namespace cv::svg
