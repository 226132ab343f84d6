// Arrays whose length follows from caller-chosen counts: an impossible length is a MemoryError
// for the caller, never an abort.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/result.h"

namespace cv::data {

// a * b + c, or nothing when it does not fit in 64 bits.
inline std::optional<uint64_t> checked_mul_add(uint64_t a, uint64_t b, uint64_t c) {
  uint64_t product, sum;
  if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum)) {
    return std::nullopt;
  }
  return sum;
}

// The failure for a count whose arrays cannot be had; `what` says which count it was.
inline Failure cannot_allocate(const std::string& what) {
  return memory_error(what + " cannot be allocated");
}

// n copies of `fill`, or the MemoryError failure (a length past what a vector can hold, or memory
// the system refuses).
template <typename T>
Result<std::vector<T>> filled(std::optional<uint64_t> n, T fill, const std::string& what) {
  std::vector<T> out;
  if (!n || *n > out.max_size()) return cannot_allocate(what);
  try {
    out.assign(size_t(*n), fill);
  } catch (const std::bad_alloc&) {
    return cannot_allocate(what);
  } catch (const std::length_error&) {
    return cannot_allocate(what);
  }
  return out;
}

}  // namespace cv::data
