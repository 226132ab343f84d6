// Size products (pixels, bytes, cells) computed without wrap-around.
#pragma once

#include <cstdint>
#include <optional>

namespace cv {

// The product of the factors, or nothing when it does not fit in 64 bits.
template <typename... Factors>
std::optional<uint64_t> checked_mul(uint64_t first, Factors... rest) {
  uint64_t product = first;
  for (uint64_t factor : {uint64_t(rest)...}) {
    if (__builtin_mul_overflow(product, factor, &product)) return std::nullopt;
  }
  return product;
}

// a + b, or nothing when it does not fit in 64 bits.
inline std::optional<uint64_t> checked_add(uint64_t a, uint64_t b) {
  uint64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return std::nullopt;
  return sum;
}

}  // namespace cv
