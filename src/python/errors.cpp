/*
 * Maps native failures to Python exceptions. raise picks ValueError, MemoryError or the lazily
 * created internal-failure type from the failure's kind. failure_from_current_exception rethrows
 * the in-flight C++ exception to classify it, so it must only run while an exception is being
 * handled. take_pending_exception and restore_pending_exception move the error indicator out and
 * back in as one exception object on both older and newer interpreters, and check_alloc raises
 * MemoryError before an oversized allocation.
 */
#include "python/errors.h"

#include <cstdio>
#include <new>

namespace cv::py {

// Deriving from BaseException instead of Exception means a plain `except Exception` does not catch
// it. A null result makes exec_module fail.
PyObject* internal_failure_type() {
  // Created once per process and never exported as a module attribute.
  static PyObject* type = PyErr_NewExceptionWithDoc(
      "_corvanta_core.InternalFailure", "An internal invariant of the native core was broken.",
      PyExc_BaseException, nullptr);
  return type;
}

PyObject* raise(const Failure& failure) {
  PyObject* type = PyExc_ValueError;
  if (failure.kind == FailureKind::Memory) type = PyExc_MemoryError;
  if (failure.kind == FailureKind::Internal) type = internal_failure_type();
  PyErr_SetString(type, failure.message.c_str());
  return nullptr;
}

Failure failure_from_current_exception() {
  try {
    // Rethrowing needs an exception that is currently being handled, so callers reach this only
    // from inside a catch block.
    throw;
  } catch (const InternalFailure& e) {
    return internal_error(e.what());
  } catch (const std::bad_alloc&) {
    return memory_error("out of memory");
  } catch (const std::exception& e) {
    return internal_error(e.what());
  } catch (...) {
    return internal_error("unknown internal failure");
  }
}

PyObject* raise_current_cpp_exception() { return raise(failure_from_current_exception()); }

PyObject* take_pending_exception() {
#if PY_VERSION_HEX >= 0x030C0000
  return PyErr_GetRaisedException();
#else
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  if (!type) return nullptr;
  PyErr_NormalizeException(&type, &value, &traceback);
  if (value && traceback) PyException_SetTraceback(value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(traceback);
  return value;
#endif
}

void restore_pending_exception(PyObject* exception) {
#if PY_VERSION_HEX >= 0x030C0000
  PyErr_SetRaisedException(exception);
#else
  if (!exception) {
    PyErr_Clear();
    return;
  }
  PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(exception))), exception,
                PyException_GetTraceback(exception));
#endif
}

bool check_alloc(const char* what, const std::string& size_text, double bytes) {
  // For example, 5e9 bytes is over the limit and is reported as "5.0 GB", while exactly 4e9
  // passes.
  if (!(bytes > 4e9)) return true;
  char gb[64];
  std::snprintf(gb, sizeof gb, "%.1f", bytes / 1e9);
  PyErr_Format(PyExc_MemoryError,
               "%s would allocate %s (%s GB, limit 4 GB); reduce the resolution or the bin count",
               what, size_text.c_str(), gb);
  return false;
}

}  // namespace cv::py
