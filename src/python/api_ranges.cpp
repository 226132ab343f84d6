/*
 * Exposes finite-range scans from data as module functions that do not use a scene. Each converts
 * float arrays, passes pointers and a length to a data:: scan, and turns the optional result into
 * a tuple or None. The two-array scans pass the shorter length, so neither pointer is read past
 * its end.
 */
#include "python/api_ranges.h"

#include <algorithm>

#include "data/data.h"

namespace cv::py {

namespace {

// None when the scan found no qualifying value; otherwise a (min, max) tuple.
PyObject* bounds_to_py(const std::optional<data::Bounds>& b) {
  if (!b) Py_RETURN_NONE;
  return to_py_tuple(b->min, b->max);
}

// data_range and positive_range share everything but the scan.
template <auto Scan>
PyObject* single_range(const Signature& sig, PyObject* const* args, Py_ssize_t nargs,
                       PyObject* kwnames) {
  BoundArgs a;
  F64View values;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values)) return nullptr;
  // Scan is the data:: function given as the template argument, so each entry instantiates its own
  // copy with only the scan call differing.
  return bounds_to_py(Scan(values.data(), values.size()));
}

}  // namespace

CV_ENTRY(py_data_range) {
  static const Signature sig(DATA_RANGE);
  return single_range<data::data_range>(sig, args, nargs, kwnames);
}

CV_ENTRY(py_positive_range) {
  static const Signature sig(POSITIVE_RANGE);
  return single_range<data::positive_range>(sig, args, nargs, kwnames);
}

CV_ENTRY(py_paired_range) {
  static const Signature sig(PAIRED_RANGE);
  BoundArgs a;
  F64View xs, ys;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, xs) || !a.convert(1, ys)) return nullptr;
  // Points are counted up to the shorter array; e.g. 10 xs and 7 ys scan 7 points.
  auto r = data::paired_range(xs.data(), ys.data(), std::min(xs.size(), ys.size()));
  if (!r) Py_RETURN_NONE;
  // Builds the nested tuple directly, first bounds as x and second as y, because bounds_to_py
  // handles a single Bounds only.
  return to_py_tuple(to_py_tuple(r->first.min, r->first.max),
                     to_py_tuple(r->second.min, r->second.max));
}

CV_ENTRY(py_offset_range) {
  static const Signature sig(OFFSET_RANGE);
  BoundArgs a;
  F64View values, offsets;
  bool two_sided;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values) || !a.convert(1, offsets) ||
      !a.convert(2, two_sided)) {
    return nullptr;
  }
  // Values and offsets pair up to the shorter length; two_sided is passed through unchanged.
  return bounds_to_py(data::offset_range(values.data(), offsets.data(),
                                         std::min(values.size(), offsets.size()), two_sided));
}

}  // namespace cv::py
