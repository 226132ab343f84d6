// Colour-space conversions and the CAM16-UCS distance.
#include "color/color.h"
#include "python/api_color.h"
#include "python/api_color_convert.h"

namespace cv::py {

namespace {

// One colour in, one colour out: every conversion has this shape.
template <typename In, typename Convert>
PyObject* convert_colour(const Signature& sig, PyObject* const* args, Py_ssize_t nargs,
                         PyObject* kwnames, Convert convert) {
  // Each caller picks the input type In: color::Rgb8 for sRGB input, color::Vec3 for the
  // three-float spaces. The type that convert returns then selects the color_to_py overload, and
  // with it the tuple shape.
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    In value{};
    // A binding or conversion failure leaves its Python exception set and returns null without
    // calling convert.
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, value)) return nullptr;
    return color_to_py(convert(value));
  });
}

}  // namespace

// The Signature lives in a function-local static, built from its EntryPoint on the first call and
// reused on every later call.
CV_ENTRY(py_srgb_to_oklab) {
  static const Signature sig(SRGB_TO_OKLAB);
  // The library function itself is passed as Convert. Only the input type is named explicitly,
  // because Convert is deduced.
  return convert_colour<color::Rgb8>(sig, args, nargs, kwnames, color::srgb_to_oklab);
}

CV_ENTRY(py_oklab_to_srgb) {
  static const Signature sig(OKLAB_TO_SRGB);
  return convert_colour<color::Vec3>(sig, args, nargs, kwnames, color::oklab_to_srgb);
}

CV_ENTRY(py_srgb_to_oklch) {
  static const Signature sig(SRGB_TO_OKLCH);
  return convert_colour<color::Rgb8>(sig, args, nargs, kwnames, color::srgb_to_oklch);
}

CV_ENTRY(py_oklch_to_srgb) {
  static const Signature sig(OKLCH_TO_SRGB);
  return convert_colour<color::Vec3>(sig, args, nargs, kwnames, color::oklch_to_srgb);
}

CV_ENTRY(py_srgb_to_lab) {
  static const Signature sig(SRGB_TO_LAB);
  return convert_colour<color::Rgb8>(sig, args, nargs, kwnames, color::srgb_to_lab);
}

CV_ENTRY(py_lab_to_srgb) {
  static const Signature sig(LAB_TO_SRGB);
  return convert_colour<color::Vec3>(sig, args, nargs, kwnames, color::lab_to_srgb);
}

CV_ENTRY(py_srgb_to_xyz) {
  static const Signature sig(SRGB_TO_XYZ);
  return convert_colour<color::Rgb8>(sig, args, nargs, kwnames, color::srgb_to_xyz);
}

CV_ENTRY(py_xyz_to_srgb) {
  static const Signature sig(XYZ_TO_SRGB);
  return convert_colour<color::Vec3>(sig, args, nargs, kwnames, color::xyz_to_srgb);
}

CV_ENTRY(py_srgb_to_linear) {
  static const Signature sig(SRGB_TO_LINEAR);
  return convert_colour<color::Rgb8>(sig, args, nargs, kwnames, color::srgb_to_linear);
}

CV_ENTRY(py_linear_to_srgb) {
  static const Signature sig(LINEAR_TO_SRGB);
  return convert_colour<color::Vec3>(sig, args, nargs, kwnames, color::linear_to_srgb);
}

CV_ENTRY(py_srgb_to_cam16ucs) {
  static const Signature sig(SRGB_TO_CAM16UCS);
  return convert_colour<color::Rgb8>(sig, args, nargs, kwnames, color::srgb_to_cam16ucs);
}

CV_ENTRY(py_cam16ucs_to_srgb) {
  static const Signature sig(CAM16UCS_TO_SRGB);
  return convert_colour<color::Vec3>(sig, args, nargs, kwnames, color::cam16ucs_to_srgb);
}

// Not routed through convert_colour, which binds a single argument. This entry binds two colours
// and returns a float.
CV_ENTRY(py_cam16ucs_distance) {
  static const Signature sig(CAM16UCS_DISTANCE);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    color::Rgb8 first{}, second{};
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, first) || !a.convert(1, second)) {
      return nullptr;
    }
    return to_py(color::cam16ucs_distance(first, second));
  });
}

}  // namespace cv::py
