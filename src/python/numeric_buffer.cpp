/*
 * Reads numeric buffer-protocol exports as float64. open requests a full read-only view and parses
 * an optional byte-order prefix and a single type code. It accepts only signed, unsigned, bool or
 * float items of widths it can read, and checks that the shape's item count matches the export's
 * length. contiguous_doubles hands out the export's own memory when it is already aligned,
 * native-order, C-contiguous float64; otherwise copy_to walks the strides in row-major order and
 * converts each item. The view is held until release, which open also calls first.
 */
#include "python/numeric_buffer.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace cv::py {

namespace {

// IEEE binary16 to double, exactly.
double half_to_double(uint16_t h) {
  // For example, 0x3C00 has sign 0, exponent 15 and mantissa 0, giving ldexp(1024, -10) = 1.0.
  const int sign = h >> 15, exponent = (h >> 10) & 0x1F, mantissa = h & 0x3FF;
  double magnitude;
  if (exponent == 0) {
    // Subnormals are mantissa * 2^-24, so mantissa 1 gives the smallest half value, about 5.96e-8.
    magnitude = std::ldexp(double(mantissa), -24);
  } else if (exponent == 31) {
    magnitude = mantissa ? std::nan("") : INFINITY;
  } else {
    magnitude = std::ldexp(double(mantissa | 0x400), exponent - 25);
  }
  return sign ? -magnitude : magnitude;
}

template <typename U>
U load(const char* p, bool swapped) {
  U v;
  // memcpy reads items at any alignment, and the byte-swap builtins reverse items stored in the
  // non-native order.
  std::memcpy(&v, p, sizeof v);
  if constexpr (sizeof(U) > 1) {
    if (swapped) {
      if constexpr (sizeof(U) == 2) v = __builtin_bswap16(v);
      if constexpr (sizeof(U) == 4) v = __builtin_bswap32(v);
      if constexpr (sizeof(U) == 8) v = __builtin_bswap64(v);
    }
  }
  return v;
}

// One item as float64; U is the unsigned integer of the item's width.
template <typename U>
double item_value(const char* p, bool swapped, int kind) {
  const U bits = load<U>(p, swapped);
  // kind is int(Kind) passed from copy_to. The values 0, 1 and 3 are handled here, and every other
  // value reads the bits as an IEEE float of the item's width.
  switch (kind) {
    case 0:  // signed
      return double(std::make_signed_t<U>(bits));
    case 1:  // unsigned
      return double(bits);
    case 3:  // bool
      return bits ? 1.0 : 0.0;
    default:
      if constexpr (sizeof(U) == 8) return std::bit_cast<double>(bits);
      if constexpr (sizeof(U) == 4) return double(std::bit_cast<float>(bits));
      if constexpr (sizeof(U) == 2) return half_to_double(bits);
      return double(bits);
  }
}

// Row-major walk over an N-dimensional strided layout; the last axis is the inner loop.
template <typename U>
void copy_strided(const Py_buffer& v, bool swapped, int kind, double* out) {
  const char* base = static_cast<const char*>(v.buf);
  // A zero-dimensional view holds exactly one scalar item.
  if (v.ndim == 0) {
    *out = item_value<U>(base, swapped, kind);
    return;
  }
  const int nd = v.ndim;
  // These are the length and byte stride of the last axis; the stride may be zero or negative.
  const Py_ssize_t inner = v.shape[nd - 1], step = v.strides[nd - 1];
  Py_ssize_t index[64] = {};  // the buffer protocol allows at most 64 dimensions
  for (;;) {
    const char* row = base;
    // Each outer axis adds index times stride, recomputed for every row.
    for (int d = 0; d < nd - 1; ++d) row += index[d] * v.strides[d];
    for (Py_ssize_t i = 0; i < inner; ++i) *out++ = item_value<U>(row + i * step, swapped, kind);
    int d = nd - 2;
    while (d >= 0 && ++index[d] == v.shape[d]) index[d--] = 0;
    if (d < 0) return;
  }
}

}  // namespace

bool NumericBuffer::open(PyObject* o) {
  release();
  if (!PyObject_CheckBuffer(o)) return false;
  // PyBUF_FULL_RO requests format, shape and strides, so non-contiguous exporters can be read. A
  // refusal is cleared and reported only as false.
  if (PyObject_GetBuffer(o, &view_, PyBUF_FULL_RO) < 0) {
    PyErr_Clear();
    return false;
  }
  held_ = true;
  // A null format means unsigned bytes under the buffer protocol.
  const char* format = view_.format ? view_.format : "B";
  char order = '@';
  // strchr also matches the terminating null, hence the second test. '@' and '=' leave the order
  // native, and '!' is big-endian.
  if (std::strchr("@=<>!", format[0]) && format[0] != '\0') order = *format++;
  const bool little = std::endian::native == std::endian::little;
  swapped_ = (order == '<' && !little) || ((order == '>' || order == '!') && little);
  // The format must be exactly one type code, with no suboffsets and at most 64 dimensions (the
  // walk's index array size). Shape and strides must be present whenever there is an axis.
  bool known = format[0] != '\0' && format[1] == '\0' && !view_.suboffsets && view_.ndim <= 64 &&
               (view_.ndim == 0 || (view_.shape && view_.strides));
  const Py_ssize_t size = view_.itemsize;
  const char code = format[0];
  const bool integer_size = size == 1 || size == 2 || size == 4 || size == 8;
  // The item size, not the code, sets the width read; for example, 'l' with itemsize 8 is read as
  // 64 bits.
  if (known && code != '\0' && std::strchr("bhilqn", code) && integer_size) {
    kind_ = Kind::Signed;
  } else if (known && code != '\0' && std::strchr("BHILQN", code) && integer_size) {
    kind_ = Kind::Unsigned;
  } else if (known && code == '?' && size == 1) {
    kind_ = Kind::Bool;
  } else if (known && ((code == 'e' && size == 2) || (code == 'f' && size == 4) ||
                       (code == 'd' && size == 8))) {
    kind_ = Kind::Float;
  } else {
    known = false;
  }
  if (!known) {
    release();
    return false;
  }
  // The walk follows the shape; an exporter whose length disagrees with it is not read.
  size_t items = 1;
  for (int d = 0; d < view_.ndim; ++d) {
    // A negative extent or an item count that overflows size_t rejects the view.
    if (view_.shape[d] < 0 || __builtin_mul_overflow(items, size_t(view_.shape[d]), &items)) {
      known = false;
    }
  }
  // For example, a (3, 4) view of 'd' must have len 96; any other length is refused.
  if (!known || view_.len < 0 || size_t(view_.len) / size_t(size) != items ||
      size_t(view_.len) % size_t(size) != 0) {
    release();
    return false;
  }
  count_ = items;
  return true;
}

void NumericBuffer::release() {
  // Repeated calls release the export only once.
  if (held_) PyBuffer_Release(&view_);
  held_ = false;
  count_ = 0;
}

const double* NumericBuffer::contiguous_doubles() const {
  // Float kind with item size 8 means 'd'. Byte-swapped or misaligned data has to go through
  // copy_to.
  const bool doubles = held_ && kind_ == Kind::Float && view_.itemsize == 8 && !swapped_;
  if (!doubles || reinterpret_cast<uintptr_t>(view_.buf) % alignof(double) != 0) return nullptr;
  // Strided or Fortran-ordered views fall back to copying.
  if (!PyBuffer_IsContiguous(&view_, 'C')) return nullptr;
  return static_cast<const double*>(view_.buf);
}

void NumericBuffer::copy_to(double* out) const {
  // An empty view writes nothing, so copy_strided never walks an axis of length zero.
  if (count_ == 0) return;
  const int kind = int(kind_);
  switch (view_.itemsize) {
    case 1:
      copy_strided<uint8_t>(view_, swapped_, kind, out);
      break;
    case 2:
      copy_strided<uint16_t>(view_, swapped_, kind, out);
      break;
    case 4:
      copy_strided<uint32_t>(view_, swapped_, kind, out);
      break;
    // The default branch covers 8-byte items; open admits no width other than 1, 2, 4 or 8.
    default:
      copy_strided<uint64_t>(view_, swapped_, kind, out);
  }
}

}  // namespace cv::py
