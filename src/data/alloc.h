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

#include "core/checked.h"
#include "core/result.h"

namespace cv::data {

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
