// Failures carried as values up to the entry point, which turns them into Python exceptions.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace cv {

// What kind of Python exception a failure becomes at the boundary.
enum class FailureKind { Value, Memory, Internal };

struct Failure {
  FailureKind kind = FailureKind::Value;
  std::string message;
};

inline Failure value_error(std::string message) { return {FailureKind::Value, std::move(message)}; }
inline Failure memory_error(std::string message) {
  return {FailureKind::Memory, std::move(message)};
}
inline Failure internal_error(std::string message) {
  return {FailureKind::Internal, std::move(message)};
}

// The outcome of work that gives no value: ok, or the failure that stopped it.
class Status {
 public:
  Status() = default;                                        // ok
  Status(Failure failure) : failure_(std::move(failure)) {}  // NOLINT: implicit on purpose
  bool ok() const { return !failure_; }
  explicit operator bool() const { return ok(); }
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

// A value, or the failure that kept it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}            // NOLINT: implicit on purpose
  Result(Failure failure) : state_(std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const T& value() const& { return std::get<0>(state_); }
  T& operator*() & { return value(); }
  T* operator->() { return &value(); }
  const Failure& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// An invariant broken by a caller (an index outside a table, a too-short buffer). Deep code throws
// it; entry points catch it and raise the module's internal-failure exception.
class InternalFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] inline void fail_internal(const std::string& message) {
  throw InternalFailure(message);
}

// Indexing with the check that turns an out-of-range index into an internal failure.
inline std::string index_message(size_t index, size_t len) {
  return "index out of bounds: the len is " + std::to_string(len) + " but the index is " +
         std::to_string(index);
}

template <typename Container>
auto checked_at(const Container& c, size_t index) -> decltype(c[index]) {
  if (index >= c.size()) fail_internal(index_message(index, c.size()));
  return c[index];
}

}  // namespace cv
