// Native results to Python objects. Each returns a new reference, or nullptr with an error set.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/scene.h"

namespace cv::py {

// Owns one reference; release() hands it over.
class Ref {
 public:
  // An empty Ref holds null; its destructor and operator bool both treat null as nothing owned.
  Ref() = default;
  explicit Ref(PyObject* o) : o_(o) {}
  ~Ref() { Py_XDECREF(o_); }
  Ref(Ref&& other) noexcept : o_(std::exchange(other.o_, nullptr)) {}
  // Swapping hands this Ref's previous reference to `other`, which drops it when destroyed. No
  // reference leaks, and self-assignment leaves the Ref unchanged.
  Ref& operator=(Ref&& other) noexcept {
    std::swap(o_, other.o_);
    return *this;
  }
  PyObject* get() const { return o_; }
  // The Ref is left empty, so its destructor does nothing and the caller now owns the reference.
  PyObject* release() { return std::exchange(o_, nullptr); }
  explicit operator bool() const { return o_ != nullptr; }

 private:
  PyObject* o_ = nullptr;
};

inline PyObject* to_py(double v) { return PyFloat_FromDouble(v); }
inline PyObject* to_py(float v) { return PyFloat_FromDouble(double(v)); }
inline PyObject* to_py(bool v) { return PyBool_FromLong(v); }
inline PyObject* to_py(int v) { return PyLong_FromLong(v); }
inline PyObject* to_py(long v) { return PyLong_FromLong(v); }
inline PyObject* to_py(long long v) { return PyLong_FromLongLong(v); }
inline PyObject* to_py(unsigned v) { return PyLong_FromUnsignedLong(v); }
inline PyObject* to_py(unsigned long v) { return PyLong_FromUnsignedLong(v); }
inline PyObject* to_py(unsigned long long v) { return PyLong_FromUnsignedLongLong(v); }
// Byte values become Python ints from 0 to 255.
inline PyObject* to_py(uint8_t v) { return PyLong_FromLong(v); }
inline PyObject* to_py(std::string_view s) {
  // "replace" turns invalid UTF-8 into U+FFFD instead of failing, so a failure here means only a
  // memory error.
  return PyUnicode_DecodeUTF8(s.data(), Py_ssize_t(s.size()), "replace");
}
inline PyObject* to_py(const std::string& s) { return to_py(std::string_view(s)); }
inline PyObject* to_py(const char* s) { return to_py(std::string_view(s)); }
// Ownership passes straight through, so a caller's new reference ends up inside the list or tuple
// being built.
inline PyObject* to_py(PyObject* o) { return o; }  // already a new reference
inline PyObject* bytes_to_py(const Bytes& b) {
  return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(b.data()), Py_ssize_t(b.size()));
}

template <typename... Ts>
PyObject* to_py_tuple(const Ts&... items);

template <typename A, typename B>
PyObject* to_py(const std::pair<A, B>& p) {
  return to_py_tuple(p.first, p.second);
}

// A list of convert(item) for every item; nullptr (error set) if any conversion fails.
template <typename Items, typename Convert>
PyObject* to_py_list(const Items& items, Convert&& convert) {
  // The list starts with null slots. If a conversion fails partway, returning lets Ref free the
  // list together with the items already stored.
  Ref list(PyList_New(Py_ssize_t(std::size(items))));
  if (!list) return nullptr;
  Py_ssize_t i = 0;
  for (const auto& value : items) {
    PyObject* item = convert(value);
    if (!item) return nullptr;
    // PyList_SET_ITEM steals `item`, so the list owns it from here on.
    PyList_SET_ITEM(list.get(), i++, item);
  }
  return list.release();
}

template <typename T>
PyObject* to_py(const std::vector<T>& items) {
  return to_py_list(items, [](const T& item) { return to_py(item); });
}

// A tuple of converted items; nullptr (error set) if any conversion fails.
template <typename... Ts>
PyObject* to_py_tuple(const Ts&... items) {
  // Every item is converted before any check, even after one conversion fails, so the failure path
  // must drop each non-null result. converted has one slot per argument.
  PyObject* converted[] = {to_py(items)...};
  Ref tuple(PyTuple_New(Py_ssize_t(sizeof...(Ts))));
  bool ok = bool(tuple);
  for (PyObject* o : converted) ok = ok && o != nullptr;
  // Either a failed tuple allocation or any single failed conversion returns nullptr. For example,
  // if the second of three conversions fails, the first and third results are released here.
  if (!ok) {
    for (PyObject* o : converted) Py_XDECREF(o);
    return nullptr;
  }
  // PyTuple_SET_ITEM steals each reference, so afterwards the tuple alone owns the items.
  for (size_t i = 0; i < sizeof...(Ts); ++i)
    PyTuple_SET_ITEM(tuple.get(), Py_ssize_t(i), converted[i]);
  return tuple.release();
}

}  // namespace cv::py
