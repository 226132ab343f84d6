// Shared declarations of the binding layer.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/binding.h"
#include "python/convert.h"
#include "python/errors.h"
#include "python/values.h"

// Signature of every module-level entry point (METH_FASTCALL | METH_KEYWORDS).
#define CV_ENTRY(name)                                                                     \
  PyObject* name([[maybe_unused]] PyObject* self, PyObject* const* args, Py_ssize_t nargs, \
                 PyObject* kwnames)
