// The binding table's row and the argument binder made from it.
//
// Every entry point is described once, by an EntryPoint row next to its doc string:
//
//   inline constexpr EntryPoint OFFSET_RANGE{
//       "offset_range", "values: _Floats, offsets: _Floats, two_sided: bool = True",
//       "tuple[float, float] | None", "Bounds of values ± offsets ..."};
//
// `params` is the parameter list in Python syntax, each name with its type and, when optional, its
// default; a bare `*` makes the parameters after it keyword-only. From the row come the text signature Python tooling reads (`offset_range(values,
// offsets, two_sided=True)`), the binder's names and defaults, and the type stub
// (tools/gen_stubs.py). The entry point itself is a METH_FASTCALL | METH_KEYWORDS function:
//
//   CV_ENTRY(py_offset_range) {
//     static const Signature sig(OFFSET_RANGE);
//     BoundArgs a;
//     F64Data values, offsets;
//     bool two_sided;
//     if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values) || ...) return nullptr;
//     ...
//   }
//
// An omitted optional argument is bound to its default, so a.convert(i, out) is the only way to
// read an argument; a TypeError it raises is prefixed with "argument 'NAME': ".
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "python/convert.h"

namespace cv::py {

struct EntryPoint {
  const char* name;
  const char* params;   // "name: type[ = default], ..." in Python syntax
  const char* returns;  // the Python type of the result ("flag ? T : F" when a bool flag decides)
  const char* doc;      // the reference text that follows the signature line
};

enum class Receiver { None, Self };

// The doc string CPython reads: "name(params)\n--\n\n" + doc, with "$self, " first for a method.
std::string doc_with_signature(const EntryPoint& entry, Receiver receiver);

using EntryFunction = PyObject* (*)(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                                    PyObject* kwnames);

// A row of a registration table: the entry point's description and the function behind it.
struct Binding {
  const EntryPoint& entry;
  EntryFunction function;
};

// The PyMethodDef table (sentinel-terminated) for a registration table, with every doc string
// made from its row. Built once per table; it lives as long as the process, as CPython requires.
PyMethodDef* method_table(const Binding* rows, size_t count, Receiver receiver);
template <size_t N>
PyMethodDef* method_table(const Binding (&rows)[N], Receiver receiver) {
  return method_table(rows, N, receiver);
}

class BoundArgs;

class Signature {
 public:
  // Defaults are evaluated once, here, and live as long as the process (a signature is a static).
  explicit Signature(const EntryPoint& entry);
  Signature(const Signature&) = delete;
  Signature& operator=(const Signature&) = delete;

  // Binds positional and keyword arguments, then fills every omitted optional argument with its
  // default; TypeError in the interpreter's usual wording.
  bool bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames, BoundArgs& out) const;
  const char* function() const { return function_; }
  const char* name(size_t i) const { return params_[i].name.c_str(); }
  size_t size() const { return params_.size(); }

 private:
  struct Param {
    std::string name;
    PyObject* default_value = nullptr;  // nullptr for a required parameter
  };
  const char* function_;
  std::vector<Param> params_;
  size_t required_ = 0;
  size_t positional_ = SIZE_MAX;  // parameters that may be passed by position
};

class BoundArgs {
 public:
  // Converts argument i (given or defaulted) into `out`.
  template <typename T>
  bool convert(size_t i, T& out) const {
    return cv::py::convert(slots_[i], out) || prefix_error(i);
  }

 private:
  friend class Signature;
  // Re-raises a pending TypeError (exactly TypeError) as "argument 'NAME': text"; returns false.
  bool prefix_error(size_t i) const;
  const Signature* sig_ = nullptr;
  std::array<PyObject*, 20> slots_{};  // borrowed
};

}  // namespace cv::py
