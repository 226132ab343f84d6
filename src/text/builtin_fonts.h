// The font files compiled into the module, and the faces made from them.
#pragma once

#include <cstdint>
#include <span>

#include "core/scene.h"

namespace cv::text {

enum class BuiltinFont {
  LiberationSansRegular,
  LiberationSansBold,
  LiberationSansItalic,
  LiberationSansBoldItalic,
  FiraMath,
  StixTwoMath,
  DejaVuSansSubset,
};

// The embedded bytes of one file (read-only data of the module, never freed).
std::span<const uint8_t> builtin_font_bytes(BuiltinFont font);

// The Liberation Sans file of a style.
BuiltinFont liberation_sans(bool bold, bool italic);

// The math faces: each copies its file into one shared buffer on first call and hands out new
// references to it afterwards.
FontData fira_math_font();
FontData stix_math_font();
FontData math_symbol_font();  // the DejaVu Sans subset

}  // namespace cv::text
