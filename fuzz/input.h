// Reading typed values from the fuzzer's bytes, shared by every harness.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace cv::fuzz {

// Reads values front to back; past the end every read gives zeros, so any input is a program.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  size_t remaining() const { return empty() ? 0 : size_ - at_; }

  uint8_t u8() { return empty() ? 0 : data_[at_++]; }
  bool flag() { return u8() & 1; }
  uint16_t u16() { return uint16_t(u8() | u8() << 8); }
  uint32_t u32() { return uint32_t(u16()) | uint32_t(u16()) << 16; }
  // A count in [0, max], small counts more likely.
  size_t count(size_t max) {
    uint8_t kind = u8();
    size_t n = kind < 192 ? kind % 16 : kind < 248 ? u16() : u32();
    return max == 0 ? 0 : n % (max + 1);
  }

  // A double that is often one of the values code gets wrong: NaN, infinities, zeros, huge and
  // tiny magnitudes, negative sizes; otherwise a small integer or raw bits.
  double number() {
    static constexpr double kSpecial[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        0.0,
        -0.0,
        1.0,
        -1.0,
        0.5,
        1e-300,
        5e-324,
        1e300,
        -1e300,
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::max(),
        4294967296.0,
        1e9,
    };
    uint8_t kind = u8();
    if (kind < 64) return kSpecial[kind % std::size(kSpecial)];
    if (kind < 192) return double(int16_t(u16())) / (kind < 128 ? 1 : 16);
    uint64_t bits = uint64_t(u32()) | uint64_t(u32()) << 32;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  float number_f() { return float(number()); }

  std::vector<double> numbers(size_t max) {
    std::vector<double> v(count(max));
    for (double& x : v) x = number();
    return v;
  }
  std::vector<uint8_t> bytes(size_t n) {
    n = std::min(n, remaining());
    std::vector<uint8_t> out(data_ + at_, data_ + at_ + n);
    at_ += n;
    return out;
  }
  // A string of up to `max` raw bytes (any UTF-8 validity).
  std::string text(size_t max) {
    auto b = bytes(count(max));
    return std::string(b.begin(), b.end());
  }
  // One of the names an option accepts, or a raw string now and then.
  template <size_t N>
  std::string option(const char* const (&names)[N]) {
    uint8_t pick = u8();
    if (pick < 240) return names[pick % N];
    return text(16);
  }
  // The rest of the input as a string.
  std::string rest() {
    auto b = bytes(remaining());
    return std::string(b.begin(), b.end());
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace cv::fuzz
