/*
 * Writes numbers, colours and text in the forms used throughout the SVG output. Numbers go through
 * std::to_chars into a stack buffer in fixed notation, with three decimals or as the shortest
 * round-tripping form; NaN and infinities are written as words first. Colours become lowercase
 * hex, alpha a separate attribute, and text is escaped for XML.
 */
#include "svg/svg_format.h"

#include <charconv>
#include <cmath>

namespace cv::svg {

namespace {

// Room for the 309 integer digits of the largest double plus sign, point and decimals.
constexpr size_t kNumberRoom = 352;

// Returns whether it wrote v, so callers format only finite values.
bool append_non_finite(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
  } else if (std::isinf(v)) {
    out += v < 0 ? "-inf" : "inf";
  } else {
    return false;
  }
  return true;
}

template <typename F>
void append_chars(std::string& out, F&& write) {
  // Any fixed double fits: the largest has 309 integer digits, the smallest subnormal 324 decimals
  // after "0.".
  char buffer[kNumberRoom];
  std::to_chars_result r = write(buffer, buffer + kNumberRoom);
  out.append(buffer, r.ptr);
}

template <typename T>
void append_shortest_of(std::string& out, T v) {
  // The double copy serves only this test; the lambda keeps T, so a float prints its own shortest
  // digits, 0.1f as "0.1".
  if (append_non_finite(out, double(v))) return;
  // Fixed notation without a precision is the shortest form that round-trips, integers bare.
  append_chars(out, [v](char* first, char* last) {
    return std::to_chars(first, last, v, std::chars_format::fixed);
  });
}

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

void append_fixed3(std::string& out, double v) {
  if (append_non_finite(out, v)) return;
  append_chars(out, [v](char* first, char* last) {
    return std::to_chars(first, last, v, std::chars_format::fixed, 3);
  });
}

std::string fixed3(double v) {
  std::string out;
  append_fixed3(out, v);
  return out;
}

void append_shortest(std::string& out, double v) { append_shortest_of(out, v); }
void append_shortest(std::string& out, float v) { append_shortest_of(out, v); }

void append_color(std::string& out, Color c) {
  out += '#';
  // Two lowercase digits per channel: 171 becomes "ab".
  for (uint8_t channel : {c.r, c.g, c.b}) {
    out += kHex[channel >> 4];
    out += kHex[channel & 15];
  }
}

void append_alpha_attr(std::string& out, const char* name, uint8_t alpha) {
  // Opaque writes nothing; 128 gives 128/255 written as "0.502".
  if (alpha == 255) return;
  out += ' ';
  out += name;
  out += "=\"";
  append_fixed3(out, alpha / 255.0);
  out += '"';
}

void append_escaped_text(std::string& out, std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    switch (ch) {
      case '"':
        out += "&quot;";
        continue;
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '\t':
      case '\n':
      case '\r':
        out += char(ch);
        continue;
      default:
        break;
    }
    // Control bytes other than tab, newline and carriage return become U+FFFD.
    if (ch < 0x20) {
      out += kReplacement;
    } else if (ch == 0xEF && i + 2 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0xBF &&
               (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      // U+FFFE and U+FFFF are not characters either.
      out += kReplacement;
      // Skips the two bytes already consumed as part of the replaced character.
      i += 2;
    } else {
      out += char(ch);
    }
  }
}

}  // namespace cv::svg
