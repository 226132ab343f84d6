// Result conversions shared by the colour entry points.
#pragma once

#include <vector>

#include "color/color.h"
#include "python/module.h"

namespace cv::py {

inline PyObject* color_to_py(const color::Rgb8& c) { return to_py_tuple(c[0], c[1], c[2]); }
inline PyObject* color_to_py(const color::Vec3& v) { return to_py_tuple(v[0], v[1], v[2]); }

template <typename Colors>
PyObject* colors_to_py(const Colors& colors) {
  return to_py_list(colors, [](const auto& c) { return color_to_py(c); });
}

}  // namespace cv::py
