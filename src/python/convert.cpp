/*
 * Converts Python objects into the C++ values the entry points take, and raises the binding's own
 * messages on failure. Scalars go through CPython's number protocols with explicit range checks.
 * Arrays first try a NumericBuffer, which is copied, or read in place for F64View; otherwise the
 * object is walked as a sequence by for_each_item, which feeds each item to a step function. Every
 * converter returns false with a Python exception set, so BoundArgs::prefix_error can then add the
 * argument name.
 */
#include "python/convert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "parallel/parallel.h"
#include "python/errors.h"

namespace cv::py {

namespace {

// The qualified name of an object's type, as the type-mismatch message shows it.
std::string type_name(PyObject* o) {
  PyObject* qualname =
      PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(o)), "__qualname__");
  // This fallback is shown when __qualname__ is missing or not a str; the PyErr_Clear below drops
  // any lookup error, so only the mismatch TypeError remains.
  std::string name = "<failed to extract type name>";
  if (qualname && PyUnicode_Check(qualname)) {
    if (const char* text = PyUnicode_AsUTF8(qualname)) name = text;
  }
  Py_XDECREF(qualname);
  PyErr_Clear();
  return name;
}

bool is_numpy_bool(PyObject* o) {
  // numpy bools are matched by type name, so numpy never has to be imported.
  const char* name = Py_TYPE(o)->tp_name;
  return std::strcmp(name, "numpy.bool_") == 0 || std::strcmp(name, "numpy.bool") == 0;
}

bool set_overflow() {
  PyErr_SetString(PyExc_OverflowError, "out of range integral type conversion attempted");
  return false;
}

// Any integer kind: int or __index__, then the target range.
template <typename T>
bool convert_integer(PyObject* o, T& out) {
  // PyNumber_Index accepts int and objects with __index__, and raises TypeError for a float; it
  // returns a new reference.
  PyObject* index = PyNumber_Index(o);
  if (!index) return false;
  int overflow = 0;
  // Beyond the long long range, overflow is set to +1 or -1 and -1 is returned without an error,
  // so that case is handled apart from real failures.
  long long v = PyLong_AsLongLongAndOverflow(index, &overflow);
  if (v == -1 && PyErr_Occurred()) {
    Py_DECREF(index);
    return false;
  }
  // Only uint64 can use values above the long long range: 2**63 overflows long long but fits
  // unsigned long long, while 2**64 makes this call fail and gets the binding's own message.
  if (overflow > 0 && std::is_same_v<T, uint64_t>) {
    unsigned long long u = PyLong_AsUnsignedLongLong(index);
    Py_DECREF(index);
    if (PyErr_Occurred()) {
      PyErr_Clear();
      return set_overflow();
    }
    out = T(u);
    return true;
  }
  Py_DECREF(index);
  if (overflow != 0) return set_overflow();
  using Limits = std::numeric_limits<T>;
  if constexpr (Limits::is_signed) {
    // For example, int32 rejects -2**31 - 1.
    if (v < (long long)Limits::min() || v > (long long)Limits::max()) return set_overflow();
  } else {
    // For example, uint8 rejects -1 and 256; the latter gives v = 256 > 255.
    if (v < 0 || (unsigned long long)v > (unsigned long long)Limits::max()) return set_overflow();
  }
  out = T(v);
  return true;
}

// Copies a large array in pieces on the task pool: first touching fresh pages costs more than the
// copy itself, and two cores share that cost.
void copy_doubles(const double* from, size_t n, double* to) {
  if (n == 0) return;  // an empty array's buffer and the empty vector's data may both be null
  // kPiece is 524288 doubles, or 4 MiB.
  constexpr size_t kPiece = size_t(1) << 19;  // 4 MiB
  size_t pieces = (n + kPiece - 1) / kPiece;
  // Arrays of up to three pieces (12 MiB) use a single memcpy. For n = 2,000,000 there are 4
  // pieces, and the last copies 2,000,000 - 3 * 524288 = 427,136 values.
  if (pieces < 4) {
    std::memcpy(to, from, n * sizeof(double));
    return;
  }
  parallel::for_each_index(pieces, [&](size_t k) {
    // The pieces cover disjoint ranges, so the tasks never write to the same memory.
    size_t begin = k * kPiece, count = std::min(kPiece, n - begin);
    std::memcpy(to + begin, from + begin, count * sizeof(double));
  });
}

// Any numeric buffer (any dimension, dtype or byte order), copied in row-major order.
// Returns 1 when it converted, 0 to fall back to the sequence path.
int f64_from_buffer(PyObject* o, F64Data& out) {
  NumericBuffer buffer;
  if (!buffer.open(o)) return 0;
  // Thanks to UninitAllocator, the sized vector is not zero-filled before the copy writes it.
  decltype(F64Data::values) values(buffer.size());
  // When the buffer already holds contiguous doubles they are copied raw; any other layout or
  // dtype goes through copy_to's element conversion.
  if (const double* doubles = buffer.contiguous_doubles()) {
    copy_doubles(doubles, values.size(), values.data());
  } else {
    buffer.copy_to(values.data());
  }
  out.values = std::move(values);
  return 1;
}

// An item of a number sequence. A one-element row (a row of an (n, 1) array) counts as its
// element, as array libraries that refuse float() on such rows would otherwise make 2-D input fail.
bool convert_item(PyObject* item, double& v) {
  if (convert(item, v)) return true;
  // The fallback applies only to a TypeError from a non-str sequence. For example, the row [3.5]
  // yields 3.5, while [1, 2] keeps its original error.
  if (!PyErr_ExceptionMatches(PyExc_TypeError) || PyUnicode_Check(item) ||
      !PySequence_Check(item)) {
    return false;
  }
  // The row's error is set aside so the nested attempt cannot replace it.
  PyObject* row_error = take_pending_exception();
  bool ok = false;
  if (PySequence_Size(item) == 1) {
    PyObject* element = PySequence_GetItem(item, 0);
    ok = element && convert(element, v);
    Py_XDECREF(element);
  }
  // This clears any error from the element attempt, or from PySequence_Size returning -1.
  PyErr_Clear();
  if (ok) {
    Py_XDECREF(row_error);
    return true;
  }
  restore_pending_exception(row_error);  // report the row's own error
  return false;
}

bool step_double(PyObject* item, void* ctx) {
  double v;
  if (!convert_item(item, v)) return false;
  // ctx must be the values vector of F64Data, as passed by convert(F64Data) below.
  static_cast<decltype(F64Data::values)*>(ctx)->push_back(v);
  return true;
}

bool step_byte(PyObject* item, void* ctx) {
  uint8_t v;
  // Each item must be an integer in 0..255; 256 raises the binding's OverflowError.
  if (!convert(item, v)) return false;
  static_cast<Bytes*>(ctx)->push_back(v);
  return true;
}

}  // namespace

void set_type_mismatch(PyObject* o, const char* expected) {
  if (o == Py_None) {
    PyErr_Format(PyExc_TypeError, "'None' is not an instance of '%s'", expected);
  } else {
    PyErr_Format(PyExc_TypeError, "'%s' object is not an instance of '%s'", type_name(o).c_str(),
                 expected);
  }
}

void set_string_refusal() {
  PyErr_SetString(PyExc_TypeError, "a str is not accepted where a sequence of items is expected");
}

bool set_tuple_length(size_t expected, Py_ssize_t got) {
  PyErr_Format(PyExc_ValueError, "expected tuple of length %zu, but got tuple of length %zd",
               expected, got);
  return false;
}

bool convert(PyObject* o, double& out) {
  // An exact float is read directly; subclasses and other numbers go through __float__ or
  // __index__.
  if (PyFloat_CheckExact(o)) {
    out = PyFloat_AS_DOUBLE(o);
    return true;
  }
  double v = PyFloat_AsDouble(o);
  // Both checks are needed because -1.0 is also a valid value.
  if (v == -1.0 && PyErr_Occurred()) return false;
  out = v;
  return true;
}

bool convert(PyObject* o, float& out) {
  double v;
  if (!convert(o, v)) return false;
  out = float(v);
  return true;
}

bool convert(PyObject* o, bool& out) {
  // Only bool and numpy bools are accepted, so 0 and 1 are rejected with the 'bool' mismatch.
  if (PyBool_Check(o) || is_numpy_bool(o)) {
    int truth = PyObject_IsTrue(o);
    if (truth < 0) return false;
    out = truth != 0;
    return true;
  }
  set_type_mismatch(o, "bool");
  return false;
}

bool convert(PyObject* o, std::string& out) {
  if (!PyUnicode_Check(o)) {
    set_type_mismatch(o, "str");
    return false;
  }
  Py_ssize_t len = 0;
  // The length is kept, so embedded NULs survive; a str that cannot be encoded as UTF-8 fails
  // here.
  const char* text = PyUnicode_AsUTF8AndSize(o, &len);
  if (!text) return false;
  out.assign(text, size_t(len));
  return true;
}

bool convert(PyObject* o, uint8_t& out) { return convert_integer(o, out); }
bool convert(PyObject* o, uint16_t& out) { return convert_integer(o, out); }
bool convert(PyObject* o, uint32_t& out) { return convert_integer(o, out); }
bool convert(PyObject* o, uint64_t& out) { return convert_integer(o, out); }
bool convert(PyObject* o, int32_t& out) { return convert_integer(o, out); }
bool convert(PyObject* o, int64_t& out) { return convert_integer(o, out); }

bool for_each_item(PyObject* o, bool (*step)(PyObject* item, void* ctx), void* ctx,
                   Py_ssize_t* len) {
  // A str is refused even though it is a sequence, because iterating it would give one-character
  // strs.
  if (PyUnicode_Check(o)) {
    set_string_refusal();
    return false;
  }
  // Objects without the sequence protocol, such as a set or a generator, are rejected before
  // iteration.
  if (!PySequence_Check(o)) {
    set_type_mismatch(o, "Sequence");
    return false;
  }
  PyObject* iter = PyObject_GetIter(o);
  if (!iter) return false;
  Py_ssize_t count = 0;
  // PyIter_Next returns null both at the end and on error, so the PyErr_Occurred check after the
  // loop tells the two apart.
  while (PyObject* item = PyIter_Next(iter)) {
    bool ok = step(item, ctx);
    Py_DECREF(item);
    if (!ok) {
      Py_DECREF(iter);
      return false;
    }
    ++count;
  }
  Py_DECREF(iter);
  if (PyErr_Occurred()) return false;
  // len is written only on success, and callers may pass null.
  if (len) *len = count;
  return true;
}

bool convert(PyObject* o, F64Data& out) {
  int fast = f64_from_buffer(o, out);
  // A buffer that opened has been converted; only a non-buffer falls through to the sequence path.
  if (fast != 0) return fast > 0;
  decltype(F64Data::values) values;
  // Only a list or tuple proves its length by holding its items; any other length is a claim,
  // so the values grow as they arrive.
  if (PyList_Check(o) || PyTuple_Check(o)) values.reserve(size_t(PySequence_Fast_GET_SIZE(o)));
  if (!for_each_item(o, step_double, &values, nullptr)) return false;
  out.values = std::move(values);
  return true;
}

bool convert(PyObject* o, F64View& out) {
  if (out.buffer_.open(o)) {
    if (const double* doubles = out.buffer_.contiguous_doubles()) {
      // data_ points into the export, which out.buffer_ keeps open for the view's lifetime.
      out.data_ = doubles;
      out.size_ = out.buffer_.size();
      return true;
    }
    // The export is released before the copy path, so the view holds no buffer it does not read.
    out.buffer_.release();
  }
  // The copy path opens the buffer again through f64_from_buffer, which converts any dtype or
  // stride layout.
  if (!convert(o, out.copy_)) return false;
  out.data_ = out.copy_.data();
  out.size_ = out.copy_.size();
  return true;
}

bool convert(PyObject* o, ByteList& out) {
  // bytes and bytearray are copied directly, so the bytearray's contents are a snapshot taken at
  // call time.
  if (PyBytes_Check(o)) {
    auto* p = reinterpret_cast<const uint8_t*>(PyBytes_AS_STRING(o));
    out.bytes.assign(p, p + PyBytes_GET_SIZE(o));
    return true;
  }
  if (PyByteArray_Check(o)) {
    auto* p = reinterpret_cast<const uint8_t*>(PyByteArray_AS_STRING(o));
    out.bytes.assign(p, p + PyByteArray_GET_SIZE(o));
    return true;
  }
  Bytes bytes;
  if (!for_each_item(o, step_byte, &bytes, nullptr)) return false;
  out.bytes = std::move(bytes);
  return true;
}

bool convert(PyObject* o, ColorList& out) {
  NumericBuffer buffer;
  // Only a buffer of bytes takes this path; anything else, such as a float array, is read as a
  // sequence of real 4-tuples.
  if (buffer.open(o) && buffer.holds_bytes()) {
    const size_t n = buffer.size();
    if (n % 4 != 0) {
      PyErr_Format(PyExc_ValueError, "expected 4 bytes (r, g, b, a) per colour, but got %zu bytes",
                   n);
      return false;
    }
    // copy_to writes doubles, so each byte passes through a double; this is exact for 0..255.
    std::vector<double> values(n);
    buffer.copy_to(values.data());
    std::vector<Color> colors(n / 4);
    for (size_t i = 0; i < colors.size(); ++i) {
      const double* c = &values[4 * i];
      // Each colour is four consecutive values in row-major order: r, g, b, a.
      colors[i] = {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3])};
    }
    out.colors = std::move(colors);
    return true;
  }
  // The failed or non-byte export is released before the sequence path walks the object.
  buffer.release();
  return convert(o, out.colors);
}

bool convert(PyObject* o, Color& out) {
  std::array<uint8_t, 4> rgba;
  // A real tuple of four 0..255 integers is required, so a list such as [255, 0, 0, 255] gets the
  // 'tuple' mismatch.
  if (!convert(o, rgba)) return false;
  out = {rgba[0], rgba[1], rgba[2], rgba[3]};
  return true;
}

bool convert(PyObject* o, Point& out) {
  std::array<double, 2> xy;
  if (!convert(o, xy)) return false;
  out = {xy[0], xy[1]};
  return true;
}

}  // namespace cv::py
