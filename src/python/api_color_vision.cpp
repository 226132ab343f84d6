// Colour-vision simulation and the colormap quality measures.
#include <string>
#include <vector>

#include "color/color.h"
#include "python/api_color.h"
#include "python/api_color_convert.h"

namespace cv::py {

namespace {

// On an unknown name this sets ValueError and returns the empty optional. Callers then only return
// null, without raising again.
std::optional<color::CvdKind> kind_or_raise(const std::string& name) {
  auto kind = color::parse_cvd_kind(name);
  if (!kind) raise(value_error(color::unknown_cvd_kind_message(name)));
  return kind;
}

}  // namespace

CV_ENTRY(py_simulate_cvd) {
  static const Signature sig(SIMULATE_CVD);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    color::Rgb8 rgb{};
    std::string name;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, rgb) || !a.convert(1, name)) {
      return nullptr;
    }
    // The name is parsed after the colour has converted, so a bad colour is reported before a bad
    // kind.
    auto kind = kind_or_raise(name);
    if (!kind) return nullptr;
    return color_to_py(simulate(rgb, *kind));
  });
}

CV_ENTRY(py_cvd_safety_ratio) {
  static const Signature sig(CVD_SAFETY_RATIO);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::vector<color::Rgb8> table;
    std::string name;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, table) || !a.convert(1, name)) {
      return nullptr;
    }
    auto kind = kind_or_raise(name);
    if (!kind) return nullptr;
    // An empty table is not rejected here; it goes straight to color::cvd_safety_ratio.
    return to_py(color::cvd_safety_ratio(table, *kind));
  });
}

// No name to parse: only the table binds, and an empty one also reaches the library call
// unchecked.
CV_ENTRY(py_perceptual_uniformity) {
  static const Signature sig(PERCEPTUAL_UNIFORMITY);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    std::vector<color::Rgb8> table;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, table)) return nullptr;
    return to_py(color::perceptual_uniformity(table));
  });
}

}  // namespace cv::py
