// The module's whole Python surface: classes, then the functions in registration order.
#include "python/module.h"

#include "python/scene_object.h"
// API headers (one per group of entry points)
#include "python/api_ranges.h"
// @api-includes

namespace cv::py {

namespace {

#define CV_FN(name, fn, doc) \
  {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(fn)), \
   METH_FASTCALL | METH_KEYWORDS, doc}

// Registration order is part of the interface: __all__ lists these names in this order.
PyMethodDef FUNCTIONS[] = {
    // 1 nice_ticks
    // 2 cube_screen_bbox
    // 3 project3d
    // 4 solve_layout
    CV_FN("data_range", py_data_range, DATA_RANGE_DOC),
    CV_FN("positive_range", py_positive_range, POSITIVE_RANGE_DOC),
    CV_FN("paired_range", py_paired_range, PAIRED_RANGE_DOC),
    CV_FN("offset_range", py_offset_range, OFFSET_RANGE_DOC),
    // 9 histogram
    // 10 map_colors
    // 11 scenes_to_gif
    // 12 scenes_to_apng
    // 13 set_sans_serif
    // 14 get_sans_serif
    // 15 set_mathtext_fontset
    // 16 get_mathtext_fontset
    // 17 resolved_font_name
    // 18 resolved_font_variants
    // 19 body_font_bytes
    // 20 contour_lines
    // 21 contourf_image
    // 22 hist2d
    // 23 gaussian_kde
    // 24 hexbin
    // 25 colormap_table
    // 26 colormap_table_from_stops
    // 27 categorical_palette
    // 28 list_colormaps
    // 29 list_palettes
    // 30 colormap_rgba_lut
    // 31 srgb_to_oklab
    // 32 oklab_to_srgb
    // 33 srgb_to_oklch
    // 34 oklch_to_srgb
    // 35 srgb_to_lab
    // 36 lab_to_srgb
    // 37 srgb_to_xyz
    // 38 xyz_to_srgb
    // 39 srgb_to_linear
    // 40 linear_to_srgb
    // 41 srgb_to_cam16ucs
    // 42 cam16ucs_to_srgb
    // 43 cam16ucs_distance
    // 44 simulate_cvd
    // 45 cvd_safety_ratio
    // 46 perceptual_uniformity
    {nullptr, nullptr, 0, nullptr},
};

// Sets module.NAME and appends NAME to __all__ (created by the first addition). Steals `value`.
int add_public(PyObject* module, const char* name, PyObject* value) {
  if (!value) return -1;
  if (PyModule_AddObject(module, name, value) < 0) {
    Py_DECREF(value);
    return -1;
  }
  PyObject* all = PyObject_GetAttrString(module, "__all__");
  if (!all) {
    PyErr_Clear();
    all = PyList_New(0);
    if (!all || PyModule_AddObject(module, "__all__", Py_NewRef(all)) < 0) {
      Py_XDECREF(all);
      return -1;
    }
  }
  PyObject* text = PyUnicode_FromString(name);
  int status = text ? PyList_Append(all, text) : -1;
  Py_XDECREF(text);
  Py_DECREF(all);
  return status;
}

int exec_module(PyObject* module) {
  if (!internal_failure_type()) return -1;
  struct ClassEntry {
    const char* name;
    PyObject* (*create)(PyObject*);
  };
  const ClassEntry classes[] = {
      {"Scene", create_scene_type},
      // @class-entries
  };
  for (const ClassEntry& c : classes) {
    if (add_public(module, c.name, c.create(module)) < 0) return -1;
  }
  for (PyMethodDef* def = FUNCTIONS; def->ml_name; ++def) {
    if (add_public(module, def->ml_name, PyCFunction_NewEx(def, nullptr, nullptr)) < 0) return -1;
  }
  return 0;
}

PyModuleDef_Slot SLOTS[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
    {0, nullptr},
};

PyModuleDef MODULE = {
    PyModuleDef_HEAD_INIT, "_corvanta_core", "", 0, nullptr, SLOTS, nullptr, nullptr, nullptr,
};

}  // namespace

}  // namespace cv::py

PyMODINIT_FUNC PyInit__corvanta_core(void) { return PyModuleDef_Init(&cv::py::MODULE); }
