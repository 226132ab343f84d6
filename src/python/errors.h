// Failures to Python exceptions, the allocation guard and the interpreter-lock helper.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "core/result.h"

namespace cv::py {

// The internal-failure exception type (derives from BaseException only; not a module attribute).
PyObject* internal_failure_type();

// Raises the Python exception for a failure (ValueError, MemoryError or the internal failure) and
// returns nullptr.
PyObject* raise(const Failure& failure);

// Runs `body` and converts escaping C++ failures (InternalFailure, std::bad_alloc, anything else)
// into Python exceptions. Use at every entry point around native work:
//   return guarded([&]() -> PyObject* { ... });
template <typename F>
PyObject* guarded(F&& body);

// The outermost frame of every registered function and method: whatever C++ exception the entry
// point lets through becomes a Python exception here, so none can reach the interpreter.
template <PyObject* (*Entry)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*)>
PyObject* shielded(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                   PyObject* kwnames) noexcept;

// Raises MemoryError when `bytes` exceeds 4e9:
//   "{what} would allocate {size_text} ({bytes/1e9:.1f} GB, limit 4 GB); reduce the resolution or
//    the bin count". Returns false when it raised.
bool check_alloc(const char* what, const std::string& size_text, double bytes);

// Takes the pending exception out of the error indicator, as one exception object with its traceback
// attached (a new reference), or nullptr when none is pending.
PyObject* take_pending_exception();

// Makes `exception` (a reference this steals; nullptr clears) the pending exception again.
void restore_pending_exception(PyObject* exception);

// Releases the interpreter lock for the lifetime of the object. Touch no Python object meanwhile.
class ReleaseGil {
 public:
  ReleaseGil() : state_(PyEval_SaveThread()) {}
  ~ReleaseGil() { PyEval_RestoreThread(state_); }
  ReleaseGil(const ReleaseGil&) = delete;
  ReleaseGil& operator=(const ReleaseGil&) = delete;

 private:
  PyThreadState* state_;
};

// Runs native work with the interpreter lock released, catching C++ failures inside (so the lock
// is always re-taken before an exception is raised). Returns the failure, if any.
template <typename F>
std::optional<Failure> without_gil(F&& work);

// Runs `kernel` (which touches no Python object) without the interpreter lock and gives its value
// (unwrapped from a Result), or nothing with the Python exception set for its failure:
//   auto png = released([&] { return scene_to_png(scene, dpi, transparent); });
//   if (!png) return nullptr;
template <typename F>
auto released(F&& kernel);

// ---- template definitions ----

PyObject* raise_current_cpp_exception();

template <typename F>
PyObject* guarded(F&& body) {
  try {
    return body();
  } catch (...) {
    return raise_current_cpp_exception();
  }
}

Failure failure_from_current_exception();

template <PyObject* (*Entry)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*)>
PyObject* shielded(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                   PyObject* kwnames) noexcept {
  try {
    return Entry(self, args, nargs, kwnames);
  } catch (...) {
    return raise_current_cpp_exception();
  }
}

template <typename F>
std::optional<Failure> without_gil(F&& work) {
  std::optional<Failure> failure;
  {
    ReleaseGil release;
    try {
      work();
    } catch (...) {
      failure = failure_from_current_exception();
    }
  }
  return failure;
}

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
