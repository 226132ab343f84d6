/*
 * Quotes text for messages, scanning it byte by byte and escaping quotes, backslashes and control
 * characters.
 */
#include "core/quoted.h"

#include <cstdio>

namespace cv {

namespace {

void append_code(std::string& out, unsigned code) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u{%02x}", code);
  out += buf;
}

}  // namespace

std::string quoted_literal(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          append_code(out, c);
        } else if (c == 0xc2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
          // U+0080..U+009F, the second block of control characters, in UTF-8.
          append_code(out, static_cast<unsigned char>(text[++i]));
        } else {
          // Every other byte is copied unchanged, including the remaining bytes of multibyte UTF-8
          // and a trailing lone 0xc2.
          out += char(c);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace cv
