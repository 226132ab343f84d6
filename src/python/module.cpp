// The module's whole Python surface: classes, then the functions in registration order.
#include "python/module.h"

#include "python/api_animation.h"
#include "python/api_binning.h"
#include "python/api_color.h"
#include "python/api_contour.h"
#include "python/api_fonts.h"
#include "python/api_kde.h"
#include "python/api_layout.h"
#include "python/api_project.h"
#include "python/api_ranges.h"
#include "python/scene_object.h"

namespace cv::py {

namespace {

// Registration order is part of the interface: __all__ lists these names in this order.
const Binding FUNCTIONS[] = {
    {NICE_TICKS, shielded<py_nice_ticks>},
    {CUBE_SCREEN_BBOX, shielded<py_cube_screen_bbox>},
    {PROJECT3D, shielded<py_project3d>},
    {SOLVE_LAYOUT, shielded<py_solve_layout>},
    {DATA_RANGE, shielded<py_data_range>},
    {POSITIVE_RANGE, shielded<py_positive_range>},
    {PAIRED_RANGE, shielded<py_paired_range>},
    {OFFSET_RANGE, shielded<py_offset_range>},
    {HISTOGRAM, shielded<py_histogram>},
    {MAP_COLORS, shielded<py_map_colors>},
    {SCENES_TO_GIF, shielded<py_scenes_to_gif>},
    {SCENES_TO_APNG, shielded<py_scenes_to_apng>},
    {SET_SANS_SERIF, shielded<py_set_sans_serif>},
    {GET_SANS_SERIF, shielded<py_get_sans_serif>},
    {SET_MATHTEXT_FONTSET, shielded<py_set_mathtext_fontset>},
    {GET_MATHTEXT_FONTSET, shielded<py_get_mathtext_fontset>},
    {RESOLVED_FONT_NAME, shielded<py_resolved_font_name>},
    {RESOLVED_FONT_VARIANTS, shielded<py_resolved_font_variants>},
    {BODY_FONT_BYTES, shielded<py_body_font_bytes>},
    {CONTOUR_LINES, shielded<py_contour_lines>},
    {CONTOURF_IMAGE, shielded<py_contourf_image>},
    {HIST2D, shielded<py_hist2d>},
    {GAUSSIAN_KDE, shielded<py_gaussian_kde>},
    {HEXBIN, shielded<py_hexbin>},
    {COLORMAP_TABLE, shielded<py_colormap_table>},
    {COLORMAP_TABLE_FROM_STOPS, shielded<py_colormap_table_from_stops>},
    {CATEGORICAL_PALETTE, shielded<py_categorical_palette>},
    {LIST_COLORMAPS, shielded<py_list_colormaps>},
    {LIST_PALETTES, shielded<py_list_palettes>},
    {COLORMAP_RGBA_LUT, shielded<py_colormap_rgba_lut>},
    {SRGB_TO_OKLAB, shielded<py_srgb_to_oklab>},
    {OKLAB_TO_SRGB, shielded<py_oklab_to_srgb>},
    {SRGB_TO_OKLCH, shielded<py_srgb_to_oklch>},
    {OKLCH_TO_SRGB, shielded<py_oklch_to_srgb>},
    {SRGB_TO_LAB, shielded<py_srgb_to_lab>},
    {LAB_TO_SRGB, shielded<py_lab_to_srgb>},
    {SRGB_TO_XYZ, shielded<py_srgb_to_xyz>},
    {XYZ_TO_SRGB, shielded<py_xyz_to_srgb>},
    {SRGB_TO_LINEAR, shielded<py_srgb_to_linear>},
    {LINEAR_TO_SRGB, shielded<py_linear_to_srgb>},
    {SRGB_TO_CAM16UCS, shielded<py_srgb_to_cam16ucs>},
    {CAM16UCS_TO_SRGB, shielded<py_cam16ucs_to_srgb>},
    {CAM16UCS_DISTANCE, shielded<py_cam16ucs_distance>},
    {SIMULATE_CVD, shielded<py_simulate_cvd>},
    {CVD_SAFETY_RATIO, shielded<py_cvd_safety_ratio>},
    {PERCEPTUAL_UNIFORMITY, shielded<py_perceptual_uniformity>},
};

// Sets module.NAME and appends NAME to __all__ (created by the first addition). Steals `value`.
int add_public(PyObject* module, const char* name, PyObject* value) {
  // A null value means the creator already set an error, and there is nothing to release.
  if (!value) return -1;
  // PyModule_AddObject steals the reference only on success, hence the explicit decref on failure.
  if (PyModule_AddObject(module, name, value) < 0) {
    Py_DECREF(value);
    return -1;
  }
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  // The first public name creates __all__. The module receives one reference and `all` keeps the
  // other, which is released at the end.
  if (!all) {
    PyErr_Clear();
    all = PyList_New(0);
    if (!all || PyModule_AddObject(module, "__all__", Py_NewRef(all)) < 0) {
      Py_XDECREF(all);
      return -1;
    }
  }
  PyObject* text = PyUnicode_FromString(name);
  // PyList_Append takes its own reference to text, so text is released on both paths.
  int status = text ? PyList_Append(all, text) : -1;
  Py_XDECREF(text);
  Py_DECREF(all);
  return status;
}

int exec_module(PyObject* module) {
  // The internal-failure type is created before anything else is added, and a null result aborts
  // execution with its error set.
  if (!internal_failure_type()) return -1;
  struct ClassEntry {
    const char* name;
    PyObject* (*create)(PyObject*);
  };
  // Classes are added before functions, so __all__ begins with Scene, Rect, AxesLayout, Layout in
  // this order.
  const ClassEntry classes[] = {
      {"Scene", create_scene_type},
      {"Rect", create_rect_type},
      {"AxesLayout", create_axes_layout_type},
      {"Layout", create_layout_type},
  };
  for (const ClassEntry& c : classes) {
    if (add_public(module, c.name, c.create(module)) < 0) return -1;
  }
  // Being static, the method table is built once per process and outlives the function objects,
  // which keep pointers into it.
  static PyMethodDef* const defs = method_table(FUNCTIONS, Receiver::None);
  // The table ends with an entry whose ml_name is null.
  for (PyMethodDef* def = defs; def->ml_name; ++def) {
    // The function has no bound self and no module object recorded.
    if (add_public(module, def->ml_name, PyCFunction_NewEx(def, nullptr, nullptr)) < 0) return -1;
  }
  return 0;
}

// Multi-phase initialisation: exec_module runs on the module object that the import system creates
// from MODULE.
PyModuleDef_Slot SLOTS[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

// The module doc string is empty, and m_size 0 means the module keeps no per-module state.
PyModuleDef MODULE = {
    PyModuleDef_HEAD_INIT, "_corvanta_core", "", 0, nullptr, SLOTS, nullptr, nullptr, nullptr,
};

}  // namespace

}  // namespace cv::py

// This returns the initialised definition instead of a module, which makes the import system use
// the exec slot.
PyMODINIT_FUNC PyInit__corvanta_core(void) { return PyModuleDef_Init(&cv::py::MODULE); }
