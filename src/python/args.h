// Argument parsing and conversion for every entry point: the binding's conventions in one place.
//
// An entry point is a METH_FASTCALL | METH_KEYWORDS function:
//
//   PyObject* py_data_range(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kw) {
//     static const Signature sig("data_range", {"values"});
//     BoundArgs a;
//     if (!sig.bind(args, nargs, kw, a)) return nullptr;
//     F64Data values;
//     if (!a.convert(0, values)) return nullptr;     // prefixes TypeErrors with "argument
//     'values': "
//     ...
//   }
//
// Optional parameters: Signature("f", {"x", "y"}, /*required=*/1); then a.present(1) tells whether
// y was given (None counts as absent for optional values), and a.convert_or(1, out, dflt) converts
// or keeps the default.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/scene.h"
#include "python/numeric_buffer.h"

namespace cv::py {

// Raw storage for large arrays: big blocks are backed by huge pages where the kernel offers them,
// which halves the cost of first touching a freshly allocated array.
void* allocate_array_bytes(size_t bytes);
void free_array_bytes(void* p) noexcept;

// An allocator whose value-initialisation leaves elements uninitialised, so a buffer that is about
// to be overwritten by a copy is written once, not twice.
template <typename T>
struct UninitAllocator {
  using value_type = T;
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(allocate_array_bytes(n * sizeof(T))); }
  void deallocate(T* p, size_t) noexcept { free_array_bytes(p); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const UninitAllocator<U>&) const {
    return true;
  }
};

// Owned float64 values copied from a buffer or a number sequence; never aliases the caller's
// object.
struct F64Data {
  std::vector<double, UninitAllocator<double>> values;
  size_t size() const { return values.size(); }
  const double* data() const { return values.data(); }
  double operator[](size_t i) const { return values[i]; }
};

// Float64 values for a call that does not keep them: a C-contiguous, aligned, native-order
// float64 buffer is read in place, its export held for this object's lifetime (so the object must
// go while the interpreter lock is held, as locals of an entry point do); anything else is copied
// as F64Data would be. Nothing is ever written through it.
class F64View {
 public:
  F64View() = default;
  F64View(const F64View&) = delete;
  F64View& operator=(const F64View&) = delete;
  size_t size() const { return size_; }
  const double* data() const { return data_; }
  double operator[](size_t i) const { return data_[i]; }

 private:
  friend bool convert(PyObject* o, F64View& out);
  NumericBuffer buffer_;
  F64Data copy_;
  const double* data_ = nullptr;
  size_t size_ = 0;
};

// Bytes from bytes/bytearray (copied) or any non-str sequence of 0..255 integers.
struct ByteList {
  Bytes bytes;
};

// Per-point RGBA colours: a sequence of RGBA 4-tuples, or any buffer of unsigned bytes holding 4
// per colour (bytes, an (n, 4) uint8 array, ...), read in row-major order.
struct ColorList {
  std::vector<Color> colors;
};

// Converters: return false with a Python exception set. Each states the binding's exact messages.
bool convert(PyObject* o, double& out);
bool convert(PyObject* o, float& out);
bool convert(PyObject* o, bool& out);
bool convert(PyObject* o, std::string& out);
bool convert(PyObject* o, uint8_t& out);
bool convert(PyObject* o, uint16_t& out);
bool convert(PyObject* o, uint32_t& out);
bool convert(PyObject* o, uint64_t& out);
bool convert(PyObject* o, int32_t& out);
bool convert(PyObject* o, int64_t& out);
bool convert(PyObject* o, F64Data& out);
bool convert(PyObject* o, F64View& out);
bool convert(PyObject* o, ByteList& out);
bool convert(PyObject* o, ColorList& out);
bool convert(PyObject* o, Color& out);  // RGBA 4-tuple of 0..255
bool convert(PyObject* o, Point& out);  // 2-tuple of f64

template <typename T, size_t N>
bool convert(PyObject* o, std::array<T, N>& out);  // a real tuple of exactly N items
template <typename T>
bool convert(PyObject* o, std::vector<T>& out);  // any sequence except str
template <typename T>
bool convert(PyObject* o, std::optional<T>& out);  // None means absent

// The type-mismatch TypeError: "'{type}' object is not an instance of '{expected}'", or
// "'None' is not an instance of '{expected}'" for None.
void set_type_mismatch(PyObject* o, const char* expected);
// The TypeError for a str where a list is expected.
void set_string_refusal();
// Raises the tuple-length ValueError and returns false.
bool set_tuple_length(size_t expected, Py_ssize_t got);

class BoundArgs;

class Signature {
 public:
  // The first `positional` parameters may be passed by position; the rest only by keyword.
  Signature(const char* function, std::vector<const char*> names, size_t required = SIZE_MAX,
            size_t positional = SIZE_MAX);
  // Binds positional and keyword arguments; TypeError in the interpreter's usual wording.
  bool bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, BoundArgs& out) const;
  const char* function() const { return function_; }
  const char* name(size_t i) const { return names_[i]; }
  size_t size() const { return names_.size(); }

 private:
  const char* function_;
  std::vector<const char*> names_;
  size_t required_;
  size_t positional_;
};

class BoundArgs {
 public:
  // Borrowed; nullptr when not given.
  PyObject* get(size_t i) const { return slots_[i]; }
  // Given and not None.
  bool present(size_t i) const { return slots_[i] != nullptr && slots_[i] != Py_None; }

  template <typename T>
  bool convert(size_t i, T& out) const {
    PyObject* o = slots_[i] ? slots_[i] : Py_None;
    return cv::py::convert(o, out) || prefix_error(i);
  }
  // Keeps `out` (the default) when the argument was omitted.
  template <typename T>
  bool convert_or(size_t i, T& out) const {
    if (slots_[i] == nullptr) return true;
    return convert(i, out);
  }

 private:
  friend class Signature;
  // Re-raises a pending TypeError (exactly TypeError) as "argument 'NAME': text"; returns false.
  bool prefix_error(size_t i) const;
  const Signature* sig_ = nullptr;
  std::array<PyObject*, 20> slots_{};
};

// ---- template definitions ----

template <typename T, size_t N>
bool convert(PyObject* o, std::array<T, N>& out) {
  if (!PyTuple_Check(o)) {
    set_type_mismatch(o, "tuple");
    return false;
  }
  Py_ssize_t n = PyTuple_GET_SIZE(o);
  if (size_t(n) != N) return set_tuple_length(N, n);
  for (size_t i = 0; i < N; ++i) {
    if (!convert(PyTuple_GET_ITEM(o, i), out[i])) return false;
  }
  return true;
}

// Iterates any non-str sequence, converting item by item; the first failing item's error wins.
bool for_each_item(PyObject* o, bool (*step)(PyObject* item, void* ctx), void* ctx,
                   Py_ssize_t* len);

template <typename T>
bool convert(PyObject* o, std::vector<T>& out) {
  std::vector<T> result;
  Py_ssize_t len = 0;
  auto step = [](PyObject* item, void* ctx) -> bool {
    auto* vec = static_cast<std::vector<T>*>(ctx);
    T value{};
    if (!convert(item, value)) return false;
    vec->push_back(std::move(value));
    return true;
  };
  if (!for_each_item(o, step, &result, &len)) return false;
  out = std::move(result);
  return true;
}

template <typename T>
bool convert(PyObject* o, std::optional<T>& out) {
  if (o == Py_None) {
    out.reset();
    return true;
  }
  T value{};
  if (!convert(o, value)) return false;
  out = std::move(value);
  return true;
}

}  // namespace cv::py
