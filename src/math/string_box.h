// Mixed text and $...$ math: laying out a whole string, and turning the result into scene nodes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/scene.h"
#include "math/box.h"
#include "text/text.h"

namespace cv::math {

// The string's box: text pieces shaped in the selector's body face with the fallback chain,
// math pieces typeset, all side by side on one baseline.
Box string_box(const text::MathFonts& fonts, std::string_view text, float size);

// A plain-text piece: metrics from the faces' vertical metrics, not from the ink.
Box text_box(const FontData& face, const std::vector<FontData>& fallbacks, std::string_view text,
             float size);

// The command names the math pieces of `text` use but the notation does not know, in order.
std::vector<std::string> unknown_commands(const text::MathFonts& fonts, std::string_view text,
                                          float size);

// One node per glyph run and per path of `box`, its baseline at y and its left edge at x;
// elements without a colour of their own take `color`.
std::vector<Node> box_nodes(const Box& box, float x, float y, Color color);

}  // namespace cv::math
