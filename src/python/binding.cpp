#include "python/binding.h"

#include <algorithm>

namespace cv::py {

Signature::Signature(const char* function, std::vector<const char*> names, size_t required)
    : function_(function), names_(std::move(names)), required_(std::min(required, names_.size())) {}

bool Signature::bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                     BoundArgs& out) const {
  out.sig_ = this;
  out.slots_.fill(nullptr);
  size_t n = names_.size();
  if (size_t(nargs) > n) {
    if (required_ == n) {
      PyErr_Format(PyExc_TypeError, "%s() takes exactly %zu argument%s (%zd given)", function_, n,
                   n == 1 ? "" : "s", nargs);
    } else {
      PyErr_Format(PyExc_TypeError, "%s() takes at most %zu argument%s (%zd given)", function_, n,
                   n == 1 ? "" : "s", nargs);
    }
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) out.slots_[size_t(i)] = args[i];
  Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    size_t slot = n;
    for (size_t i = 0; i < n; ++i) {
      if (PyUnicode_CompareWithASCIIString(key, names_[i]) == 0) {
        slot = i;
        break;
      }
    }
    if (slot == n) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function_, key);
      return false;
    }
    if (out.slots_[slot]) {
      PyErr_Format(PyExc_TypeError, "argument for %s() given by name ('%s') and position (%zu)",
                   function_, names_[slot], slot + 1);
      return false;
    }
    out.slots_[slot] = args[nargs + k];
  }
  for (size_t i = 0; i < required_; ++i) {
    if (!out.slots_[i]) {
      PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s' (pos %zu)", function_,
                   names_[i], i + 1);
      return false;
    }
  }
  return true;
}

bool BoundArgs::prefix_error(size_t i) const {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (type != PyExc_TypeError) {
    PyErr_Restore(type, value, traceback);
    return false;
  }
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* text = value ? PyObject_Str(value) : nullptr;
  if (!text) {
    PyErr_Clear();
    text = PyUnicode_FromString("");
  }
  PyObject* cause = value ? PyException_GetCause(value) : nullptr;  // new reference or NULL
  PyObject* message = PyUnicode_FromFormat("argument '%s': %U", sig_->name(i), text);
  PyObject* wrapped = message ? PyObject_CallOneArg(PyExc_TypeError, message) : nullptr;
  Py_XDECREF(message);
  Py_XDECREF(text);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  if (!wrapped) {
    Py_XDECREF(cause);
    return false;
  }
  if (cause) PyException_SetCause(wrapped, cause);  // steals `cause`
  PyErr_SetObject(PyExc_TypeError, wrapped);
  Py_DECREF(wrapped);
  return false;
}

}  // namespace cv::py
