// Conversion of Python values to native argument values: the binding's conventions in one place.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/buffers.h"
#include "core/scene.h"
#include "python/numeric_buffer.h"

namespace cv::py {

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
// Any object, borrowed, for the few parameters an entry point inspects itself.
inline bool convert(PyObject* o, PyObject*& out) {
  out = o;
  return true;
}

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
