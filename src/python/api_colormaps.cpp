// Colormap and palette registries, colormaps from stops, RGBA lookup tables and value mapping.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "color/color.h"
#include "core/scale.h"
#include "parallel/parallel.h"
#include "python/api_color.h"
#include "python/api_color_convert.h"

namespace cv::py {

namespace {

// A (position, (r, g, b)) stop as it crosses the boundary.
struct StopArg {
  double position = 0;
  color::Rgb8 color{};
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
  return to_py_list(names, [](std::string_view name) { return to_py(name); });
}

// The result list of map_colors. Values are mapped to entry indices with the interpreter lock
// released; the list is built afterwards. At most 257 distinct colours occur, so each is one tuple
// shared by every value that maps to it.
PyObject* map_to_list(const ColorMapper& mapper, const double* values, size_t n) {
  std::array<Ref, color::NO_COLOR + 1> colours;
  const size_t lut_entries = std::min<size_t>(mapper.lut() ? mapper.lut()->size() / 4 : 0, 256);
  for (size_t k = 0; k < lut_entries; ++k) {
    Color c = mapper.entry(uint8_t(k));
    colours[k] = Ref(to_py_tuple(c.r, c.g, c.b, c.a));
    if (!colours[k]) return nullptr;
  }
  colours[color::NO_COLOR] = Ref(to_py_tuple(0, 0, 0, 0));
  if (!colours[color::NO_COLOR]) return nullptr;
  std::vector<uint16_t, UninitAllocator<uint16_t>> entries(n);
  if (auto failure =
          without_gil([&] { color::map_to_entries(mapper, values, n, entries.data()); })) {
    return raise(*failure);
  }
  Ref list(PyList_New(Py_ssize_t(n)));
  if (!list) return nullptr;
  // The slots are filled by the task pool while this thread holds the interpreter lock, so no
  // Python code runs meanwhile; the workers store borrowed pointers and count them, and the counts
  // become references afterwards, on this thread.
  PyObject** slots = PySequence_Fast_ITEMS(list.get());
  PyObject* shared[color::NO_COLOR + 1];
  for (size_t k = 0; k <= color::NO_COLOR; ++k) shared[k] = colours[k].get();
  const size_t chunks = (n + color::MAP_CHUNK - 1) / color::MAP_CHUNK;
  std::vector<std::array<Py_ssize_t, color::NO_COLOR + 1>> uses(chunks);
  parallel::for_each_index(chunks, [&](size_t chunk) {
    auto& counted = uses[chunk];
    counted.fill(0);
    size_t begin = chunk * color::MAP_CHUNK, end = std::min(n, begin + color::MAP_CHUNK);
    for (size_t i = begin; i < end; ++i) {
      slots[i] = shared[entries[i]];
      ++counted[entries[i]];
    }
  });
  for (size_t k = 0; k <= color::NO_COLOR; ++k) {
    Py_ssize_t total = 0;
    for (const auto& counted : uses) total += counted[k];
    if (total) Py_SET_REFCNT(shared[k], Py_REFCNT(shared[k]) + total);
  }
  return list.release();
}

}  // namespace

// One bytes object of 4 RGBA bytes per value, written with the interpreter lock released into
// the fresh object's storage (nothing else can see the object until it is returned).
PyObject* map_to_bytes(const ColorMapper& mapper, const double* values, size_t n) {
  if (n > size_t(PY_SSIZE_T_MAX) / 4) return PyErr_NoMemory();
  Ref bytes(PyBytes_FromStringAndSize(nullptr, Py_ssize_t(4 * n)));
  if (!bytes) return nullptr;
  auto* out = reinterpret_cast<uint8_t*>(PyBytes_AS_STRING(bytes.get()));
  if (auto failure = without_gil([&] { color::map_to_rgba(mapper, values, n, out); })) {
    return raise(*failure);
  }
  return bytes.release();
}

CV_ENTRY(py_map_colors) {
  static const Signature sig(MAP_COLORS);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View values;
    ByteList lut;
    double vmin = 0, vmax = 0;
    std::string norm;
    bool as_bytes;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, values) || !a.convert(1, lut) ||
        !a.convert(2, vmin) || !a.convert(3, vmax) || !a.convert(4, norm) ||
        !a.convert(5, as_bytes)) {
      return nullptr;
    }
    ColorMapper mapper(share_bytes(std::move(lut.bytes)), norm, vmin, vmax);
    if (as_bytes) return map_to_bytes(mapper, values.data(), values.size());
    return map_to_list(mapper, values.data(), values.size());
  });
}

CV_ENTRY(py_colormap_table) {
  static const Signature sig(COLORMAP_TABLE);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::string name;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, name)) return nullptr;
    auto table = color::colormap_table(name);
    if (!table) Py_RETURN_NONE;
    return colors_to_py(*table);
  });
}

CV_ENTRY(py_colormap_table_from_stops) {
  static const Signature sig(COLORMAP_TABLE_FROM_STOPS);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::vector<StopArg> given;
    std::string space;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, given) || !a.convert(1, space)) {
      return nullptr;
    }
    std::vector<color::ColorStop> stops;
    stops.reserve(given.size());
    for (const StopArg& s : given) stops.push_back({s.position, s.color});
    return colors_to_py(color::table_from_stops(std::move(stops), color::parse_stop_space(space)));
  });
}

CV_ENTRY(py_categorical_palette) {
  static const Signature sig(CATEGORICAL_PALETTE);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::string name;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, name)) return nullptr;
    auto colors = color::categorical_palette(name);
    if (!colors) Py_RETURN_NONE;
    return colors_to_py(*colors);
  });
}

CV_ENTRY(py_list_colormaps) {
  static const Signature sig(LIST_COLORMAPS);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::optional<std::string> category;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, category)) return nullptr;
    std::optional<std::string_view> wanted;
    if (category) wanted = *category;
    return names_to_py(color::list_colormaps(wanted));
  });
}

CV_ENTRY(py_list_palettes) {
  static const Signature sig(LIST_PALETTES);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
    return names_to_py(color::list_palettes());
  });
}

CV_ENTRY(py_colormap_rgba_lut) {
  static const Signature sig(COLORMAP_RGBA_LUT);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::vector<color::Rgb8> table;
    double alpha = 0;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, table) || !a.convert(1, alpha)) {
      return nullptr;
    }
    auto lut = color::rgba_lut(table, alpha);
    if (!lut) return raise(lut.failure());
    return bytes_to_py(*lut);
  });
}

}  // namespace cv::py
