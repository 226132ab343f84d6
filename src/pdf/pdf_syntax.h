// Lexical pieces of PDF: numbers, names and text strings as they appear in objects and streams.
#pragma once

#include <string>
#include <string_view>

namespace cv::pdf {

// Appends a real number in plain decimal form (PDF has no exponent notation): the shortest form
// that reads back as the same 32-bit float. Non-finite values, which PDF cannot express, become 0.
void append_number(std::string& out, float value);
std::string pdf_number(float value);

// A name object ("/Name") with every byte outside the regular characters written as #xx.
std::string pdf_name(std::string_view name);

// A text string (Info entries, alternate text): a literal string for printable ASCII, otherwise
// UTF-16BE with a byte-order mark in hex. Invalid UTF-8 becomes U+FFFD.
std::string pdf_text_string(std::string_view utf8);

// UTF-8 to UTF-16 code units; invalid sequences become U+FFFD.
std::u16string utf8_to_utf16(std::string_view utf8);

}  // namespace cv::pdf
