// Running a data kernel with the interpreter lock released, for the data entry points.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "python/module.h"

namespace cv::py {

namespace detail {
template <typename T>
struct Unwrapped {
  using type = T;
  static bool ok(const T&) { return true; }
  static T take(T&& v) { return std::move(v); }
};
template <typename T>
struct Unwrapped<Result<T>> {
  using type = T;
  static bool ok(const Result<T>& r) { return r.ok() || (raise(r.failure()), false); }
  static T take(Result<T>&& r) { return std::move(r).value(); }
};
}  // namespace detail

// Runs `kernel` (which touches no Python object) without the interpreter lock. Gives its value
// (unwrapped from a Result), or nothing with the Python exception set for its failure.
template <typename F>
auto released(F&& kernel) {
  using R = std::invoke_result_t<F>;
  using U = detail::Unwrapped<R>;
  std::optional<typename U::type> out;
  std::optional<R> result;
  if (auto failure = without_gil([&] { result.emplace(kernel()); })) {
    raise(*failure);
    return out;
  }
  if (U::ok(*result)) out.emplace(U::take(std::move(*result)));
  return out;
}

}  // namespace cv::py
