// Colormap and palette registries, colormaps from stops, RGBA lookup tables and value mapping.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "color/interp.h"
#include "color/lut.h"
#include "color/registry.h"
#include "core/scale.h"
#include "python/api_color.h"
#include "python/api_color_convert.h"

namespace cv::py {

namespace {

// A (position, (r, g, b)) stop as it crosses the boundary.
struct StopArg {
  double position = 0;
  Rgb8 color{};
};

bool convert(PyObject* o, StopArg& out) {
  if (!PyTuple_Check(o)) {
    set_type_mismatch(o, "tuple");
    return false;
  }
  Py_ssize_t n = PyTuple_GET_SIZE(o);
  if (n != 2) return set_tuple_length(2, n);
  return cv::py::convert(PyTuple_GET_ITEM(o, 0), out.position) &&
         cv::py::convert(PyTuple_GET_ITEM(o, 1), out.color);
}

PyObject* names_to_py(const std::vector<std::string_view>& names) {
  Ref list(PyList_New(Py_ssize_t(names.size())));
  if (!list) return nullptr;
  for (size_t i = 0; i < names.size(); ++i) {
    PyObject* item = to_py(names[i]);
    if (!item) return nullptr;
    PyList_SET_ITEM(list.get(), Py_ssize_t(i), item);
  }
  return list.release();
}

// The values of map_colors. A native float64, one-dimensional, C-contiguous buffer (a NumPy array)
// is read in place: the export taken here pins its memory until the call returns, so it can be read
// with the interpreter lock released. Anything else is converted to an owned copy as F64Data does.
class ValuesArg {
 public:
  ValuesArg() = default;
  ValuesArg(const ValuesArg&) = delete;
  ValuesArg& operator=(const ValuesArg&) = delete;
  ~ValuesArg() {
    if (view_.obj) PyBuffer_Release(&view_);
  }

  bool convert(const BoundArgs& a, size_t i) {
    if (a.get(i) && borrow(a.get(i))) return true;
    if (!a.convert(i, copy_)) return false;
    data_ = copy_.data();
    size_ = copy_.size();
    return true;
  }
  const double* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  bool borrow(PyObject* o) {
    if (!PyObject_CheckBuffer(o)) return false;
    if (PyObject_GetBuffer(o, &view_, PyBUF_FULL_RO) < 0) {
      PyErr_Clear();
      view_.obj = nullptr;
      return false;
    }
    const std::string_view format = view_.format ? view_.format : "B";
    const bool qualifies = view_.shape && view_.strides && view_.itemsize == 8 &&
                           (format == "d" || format == "@d" || format == "=d") &&
                           reinterpret_cast<uintptr_t>(view_.buf) % 8 == 0 && view_.ndim == 1 &&
                           PyBuffer_IsContiguous(&view_, 'C');
    if (!qualifies) {
      PyBuffer_Release(&view_);
      return false;
    }
    data_ = static_cast<const double*>(view_.buf);
    size_ = size_t(view_.len) / 8;
    return true;
  }

  Py_buffer view_{};
  F64Data copy_;
  const double* data_ = nullptr;
  size_t size_ = 0;
};

// The result list of map_colors, filled with the interpreter lock released. At most 257 distinct
// colours occur, so each is one tuple shared by every value that maps to it. The new list is kept
// out of the collector's sight while its slots are written without references, and the references
// are added per colour afterwards.
PyObject* map_to_list(const ColorMapper& mapper, const double* values, size_t n) {
  std::array<Ref, NO_COLOR + 1> colours;
  const size_t lut_entries = std::min<size_t>(mapper.lut() ? mapper.lut()->size() / 4 : 0, 256);
  for (size_t k = 0; k < lut_entries; ++k) {
    Color c = mapper.entry(uint8_t(k));
    colours[k] = Ref(to_py_tuple(c.r, c.g, c.b, c.a));
    if (!colours[k]) return nullptr;
  }
  colours[NO_COLOR] = Ref(to_py_tuple(0, 0, 0, 0));
  Ref list(PyList_New(Py_ssize_t(n)));
  if (!colours[NO_COLOR] || !list) return nullptr;

  PyObject** slots = PySequence_Fast_ITEMS(list.get());
  PyObject* shared[NO_COLOR + 1];
  for (size_t k = 0; k <= NO_COLOR; ++k) shared[k] = colours[k].get();
  std::vector<std::array<size_t, NO_COLOR + 1>> uses((n + MAP_CHUNK - 1) / MAP_CHUNK);
  PyObject_GC_UnTrack(list.get());
  auto failure = without_gil([&] {
    map_entry_chunks(mapper, values, n,
                     [&](size_t chunk, size_t begin, const uint16_t* entries, size_t count) {
                       auto& counted = uses[chunk];
                       counted.fill(0);
                       for (size_t i = 0; i < count; ++i) {
                         slots[begin + i] = shared[entries[i]];
                         ++counted[entries[i]];
                       }
                     });
  });
  if (failure) {
    // No slot holds a reference yet: empty them all before the list goes.
    std::fill(slots, slots + n, nullptr);
    PyObject_GC_Track(list.get());
    return raise(*failure);
  }
  for (size_t k = 0; k <= NO_COLOR; ++k) {
    size_t total = 0;
    for (const auto& counted : uses) total += counted[k];
    if (total) Py_SET_REFCNT(shared[k], Py_REFCNT(shared[k]) + Py_ssize_t(total));
  }
  PyObject_GC_Track(list.get());
  return list.release();
}

}  // namespace

CV_ENTRY(py_map_colors) {
  (void)self;
  static const Signature sig("map_colors", {"values", "lut", "vmin", "vmax", "norm"});
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    ValuesArg values;
    ByteList lut;
    double vmin = 0, vmax = 0;
    std::string norm;
    if (!sig.bind(args, nargs, kwnames, a) || !values.convert(a, 0) || !a.convert(1, lut) ||
        !a.convert(2, vmin) || !a.convert(3, vmax) || !a.convert(4, norm)) {
      return nullptr;
    }
    ColorMapper mapper(share_bytes(std::move(lut.bytes)), norm, vmin, vmax);
    return map_to_list(mapper, values.data(), values.size());
  });
}

CV_ENTRY(py_colormap_table) {
  (void)self;
  static const Signature sig("colormap_table", {"name"});
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::string name;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, name)) return nullptr;
    auto table = colormap_table(name);
    if (!table) Py_RETURN_NONE;
    return colors_to_py(*table);
  });
}

CV_ENTRY(py_colormap_table_from_stops) {
  (void)self;
  static const Signature sig("colormap_table_from_stops", {"stops", "space"});
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::vector<StopArg> given;
    std::string space;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, given) || !a.convert(1, space)) {
      return nullptr;
    }
    std::vector<ColorStop> stops;
    stops.reserve(given.size());
    for (const StopArg& s : given) stops.push_back({s.position, s.color});
    return colors_to_py(table_from_stops(std::move(stops), parse_stop_space(space)));
  });
}

CV_ENTRY(py_categorical_palette) {
  (void)self;
  static const Signature sig("categorical_palette", {"name"});
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::string name;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, name)) return nullptr;
    auto colors = categorical_palette(name);
    if (!colors) Py_RETURN_NONE;
    return colors_to_py(*colors);
  });
}

CV_ENTRY(py_list_colormaps) {
  (void)self;
  static const Signature sig("list_colormaps", {"category"}, 0);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::optional<std::string> category;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert_or(0, category)) return nullptr;
    std::optional<std::string_view> wanted;
    if (category) wanted = *category;
    return names_to_py(list_colormaps(wanted));
  });
}

CV_ENTRY(py_list_palettes) {
  (void)self;
  static const Signature sig("list_palettes", {});
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
    return names_to_py(list_palettes());
  });
}

CV_ENTRY(py_colormap_rgba_lut) {
  (void)self;
  static const Signature sig("colormap_rgba_lut", {"table", "alpha"});
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::vector<Rgb8> table;
    double alpha = 0;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, table) || !a.convert(1, alpha)) {
      return nullptr;
    }
    auto lut = rgba_lut(table, alpha);
    if (!lut) return raise(lut.failure());
    return bytes_to_py(*lut);
  });
}

}  // namespace cv::py
