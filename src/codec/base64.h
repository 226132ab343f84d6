// Standard Base64 (RFC 4648 alphabet, "=" padding) for data URLs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cv::codec {

// Appends the encoding of `size` bytes at `data` to `out`.
void append_base64(std::string& out, const uint8_t* data, size_t size);

}  // namespace cv::codec
