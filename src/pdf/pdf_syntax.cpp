/*
 * Writes low-level PDF syntax: numbers in plain fixed notation, names with # escapes for special
 * bytes, UTF-8 converted to UTF-16, and text strings either as literal parenthesized strings or as
 * hex UTF-16BE strings with a byte-order mark.
 */
#include "pdf/pdf_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace cv::pdf {

void append_number(std::string& out, float value) {
  // Zero, negative zero, NaN and infinities are all written as 0, and to_chars failure falls back
  // to 0 too.
  if (!std::isfinite(value) || value == 0) {
    out += '0';
    return;
  }
  char buf[64];
  // Fixed notation, because PDF numbers have no exponent: 1e-7f becomes "0.0000001".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) {
    out += '0';
    return;
  }
  out.append(buf, end);
}

std::string pdf_number(float value) {
  std::string s;
  append_number(s, value);
  return s;
}

namespace {

const char HEX[] = "0123456789ABCDEF";

// Only printable ASCII other than '#' and the PDF delimiters may appear in a name unescaped.
bool regular_name_char(unsigned char c) {
  if (c <= 32 || c >= 127 || c == '#') return false;
  switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
      return false;
    default:
      return true;
  }
}

// Decodes one code point at `at`, advancing it; U+FFFD for a malformed sequence.
char32_t next_code_point(std::string_view s, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t cp = 0, min = 0;
  if ((lead & 0xE0) == 0xC0)
    extra = 1, cp = lead & 0x1F, min = 0x80;
  else if ((lead & 0xF0) == 0xE0)
    extra = 2, cp = lead & 0x0F, min = 0x800;
  else if ((lead & 0xF8) == 0xF0)
    extra = 3, cp = lead & 0x07, min = 0x10000;
  else
    return 0xFFFD;
  for (int i = 0; i < extra; ++i) {
    // A missing or bad continuation byte is not consumed, so the next call reads it again as a
    // lead byte.
    if (at >= s.size() || (byte(at) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(at++) & 0x3F);
  }
  // Rejects overlong forms, values beyond U+10FFFF and surrogates: C0 80 decodes to 0, below the
  // minimum 0x80, and yields U+FFFD.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

}  // namespace

// Example: "A B" becomes "/A#20B"; each non-ASCII byte is escaped on its own.
std::string pdf_name(std::string_view name) {
  std::string out = "/";
  for (unsigned char c : name) {
    if (regular_name_char(c)) {
      out += char(c);
    } else {
      out += '#';
      out += HEX[c >> 4];
      out += HEX[c & 15];
    }
  }
  return out;
}

std::u16string utf8_to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const char32_t cp = next_code_point(utf8, at);
    // Example: U+1F600 becomes the surrogate pair D83D DE00.
    if (cp >= 0x10000) {
      out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += char16_t(cp);
    }
  }
  return out;
}

std::string pdf_text_string(std::string_view utf8) {
  bool printable = true;
  for (unsigned char c : utf8) printable &= c >= 32 && c < 127;
  // An empty string counts as printable and becomes "()".
  if (printable) {
    std::string out = "(";
    for (char c : utf8) {
      if (c == '(' || c == ')' || c == '\\') out += '\\';
      out += c;
    }
    return out + ")";
  }
  std::string out = "<FEFF";
  for (char16_t unit : utf8_to_utf16(utf8)) {
    for (int shift = 12; shift >= 0; shift -= 4) out += HEX[(unit >> shift) & 15];
  }
  return out + ">";
}

}  // namespace cv::pdf
