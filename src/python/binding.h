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
#include <vector>

#include "python/convert.h"

namespace cv::py {

class BoundArgs;

class Signature {
 public:
  Signature(const char* function, std::vector<const char*> names, size_t required = SIZE_MAX);
  // Binds positional and keyword arguments; TypeError in the interpreter's usual wording.
  bool bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, BoundArgs& out) const;
  const char* function() const { return function_; }
  const char* name(size_t i) const { return names_[i]; }
  size_t size() const { return names_.size(); }

 private:
  const char* function_;
  std::vector<const char*> names_;
  size_t required_;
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

}  // namespace cv::py
