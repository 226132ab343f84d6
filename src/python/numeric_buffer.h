// A numeric buffer export (an array of any dimension, dtype and byte order) read as float64 values
// in row-major order, the order in which ravel() lists them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>

namespace cv::py {

class NumericBuffer {
 public:
  NumericBuffer() = default;
  ~NumericBuffer() { release(); }
  NumericBuffer(const NumericBuffer&) = delete;
  NumericBuffer& operator=(const NumericBuffer&) = delete;

  // Exports the object's buffer. False when it has none or its items are not plain numbers
  // (records, complex, long double, pointers, indirect layouts); no Python error is left set.
  bool open(PyObject* o);
  // Ends the export (the interpreter lock must be held). Safe to repeat.
  void release();

  // Item count: the product of the shape (1 for a zero-dimensional array).
  size_t size() const { return count_; }
  // The values themselves when they are C-contiguous, 8-aligned, native-order float64, else null.
  const double* contiguous_doubles() const;
  // Whether the items are unsigned bytes.
  bool holds_bytes() const { return held_ && kind_ == Kind::Unsigned && view_.itemsize == 1; }
  // Writes size() values to `out` in row-major order, converting each item exactly as float()
  // converts the corresponding number. Touches no Python object.
  void copy_to(double* out) const;

 private:
  enum class Kind { Signed, Unsigned, Float, Bool };
  Py_buffer view_{};
  bool held_ = false;
  Kind kind_ = Kind::Float;
  bool swapped_ = false;  // the items are in the other byte order
  size_t count_ = 0;
};

}  // namespace cv::py
