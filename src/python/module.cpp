// The module's whole Python surface: classes, then the functions in registration order.
#include "python/module.h"

#include "python/scene_object.h"
// API headers (one per group of entry points)
#include "python/api_ranges.h"
// @api-includes
#include "python/api_animation.h"
#include "python/api_binning.h"
#include "python/api_color.h"
#include "python/api_contour.h"
#include "python/api_fonts.h"
#include "python/api_kde.h"
#include "python/api_layout.h"
#include "python/api_project.h"

namespace cv::py {

namespace {

#define CV_FN(name, fn, doc)                                                              \
  {                                                                                       \
    name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&shielded<fn>)), \
        METH_FASTCALL | METH_KEYWORDS, doc                                                \
  }

// Registration order is part of the interface: __all__ lists these names in this order.
PyMethodDef FUNCTIONS[] = {
    CV_FN("nice_ticks", py_nice_ticks, NICE_TICKS_DOC),
    CV_FN("cube_screen_bbox", py_cube_screen_bbox, CUBE_SCREEN_BBOX_DOC),
    CV_FN("project3d", py_project3d, PROJECT3D_DOC),
    CV_FN("solve_layout", py_solve_layout, SOLVE_LAYOUT_DOC),
    CV_FN("data_range", py_data_range, DATA_RANGE_DOC),
    CV_FN("positive_range", py_positive_range, POSITIVE_RANGE_DOC),
    CV_FN("paired_range", py_paired_range, PAIRED_RANGE_DOC),
    CV_FN("offset_range", py_offset_range, OFFSET_RANGE_DOC),
    CV_FN("histogram", py_histogram, HISTOGRAM_DOC),
    CV_FN("map_colors", py_map_colors, MAP_COLORS_DOC),
    CV_FN("scenes_to_gif", py_scenes_to_gif, SCENES_TO_GIF_DOC),
    CV_FN("scenes_to_apng", py_scenes_to_apng, SCENES_TO_APNG_DOC),
    CV_FN("set_sans_serif", py_set_sans_serif, SET_SANS_SERIF_DOC),
    CV_FN("get_sans_serif", py_get_sans_serif, GET_SANS_SERIF_DOC),
    CV_FN("set_mathtext_fontset", py_set_mathtext_fontset, SET_MATHTEXT_FONTSET_DOC),
    CV_FN("get_mathtext_fontset", py_get_mathtext_fontset, GET_MATHTEXT_FONTSET_DOC),
    CV_FN("resolved_font_name", py_resolved_font_name, RESOLVED_FONT_NAME_DOC),
    CV_FN("resolved_font_variants", py_resolved_font_variants, RESOLVED_FONT_VARIANTS_DOC),
    CV_FN("body_font_bytes", py_body_font_bytes, BODY_FONT_BYTES_DOC),
    CV_FN("contour_lines", py_contour_lines, CONTOUR_LINES_DOC),
    CV_FN("contourf_image", py_contourf_image, CONTOURF_IMAGE_DOC),
    CV_FN("hist2d", py_hist2d, HIST2D_DOC),
    CV_FN("gaussian_kde", py_gaussian_kde, GAUSSIAN_KDE_DOC),
    CV_FN("hexbin", py_hexbin, HEXBIN_DOC),
    CV_FN("colormap_table", py_colormap_table, COLORMAP_TABLE_DOC),
    CV_FN("colormap_table_from_stops", py_colormap_table_from_stops, COLORMAP_TABLE_FROM_STOPS_DOC),
    CV_FN("categorical_palette", py_categorical_palette, CATEGORICAL_PALETTE_DOC),
    CV_FN("list_colormaps", py_list_colormaps, LIST_COLORMAPS_DOC),
    CV_FN("list_palettes", py_list_palettes, LIST_PALETTES_DOC),
    CV_FN("colormap_rgba_lut", py_colormap_rgba_lut, COLORMAP_RGBA_LUT_DOC),
    CV_FN("srgb_to_oklab", py_srgb_to_oklab, SRGB_TO_OKLAB_DOC),
    CV_FN("oklab_to_srgb", py_oklab_to_srgb, OKLAB_TO_SRGB_DOC),
    CV_FN("srgb_to_oklch", py_srgb_to_oklch, SRGB_TO_OKLCH_DOC),
    CV_FN("oklch_to_srgb", py_oklch_to_srgb, OKLCH_TO_SRGB_DOC),
    CV_FN("srgb_to_lab", py_srgb_to_lab, SRGB_TO_LAB_DOC),
    CV_FN("lab_to_srgb", py_lab_to_srgb, LAB_TO_SRGB_DOC),
    CV_FN("srgb_to_xyz", py_srgb_to_xyz, SRGB_TO_XYZ_DOC),
    CV_FN("xyz_to_srgb", py_xyz_to_srgb, XYZ_TO_SRGB_DOC),
    CV_FN("srgb_to_linear", py_srgb_to_linear, SRGB_TO_LINEAR_DOC),
    CV_FN("linear_to_srgb", py_linear_to_srgb, LINEAR_TO_SRGB_DOC),
    CV_FN("srgb_to_cam16ucs", py_srgb_to_cam16ucs, SRGB_TO_CAM16UCS_DOC),
    CV_FN("cam16ucs_to_srgb", py_cam16ucs_to_srgb, CAM16UCS_TO_SRGB_DOC),
    CV_FN("cam16ucs_distance", py_cam16ucs_distance, CAM16UCS_DISTANCE_DOC),
    CV_FN("simulate_cvd", py_simulate_cvd, SIMULATE_CVD_DOC),
    CV_FN("cvd_safety_ratio", py_cvd_safety_ratio, CVD_SAFETY_RATIO_DOC),
    CV_FN("perceptual_uniformity", py_perceptual_uniformity, PERCEPTUAL_UNIFORMITY_DOC),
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
      {"Rect", create_rect_type},
      {"AxesLayout", create_axes_layout_type},
      {"Layout", create_layout_type},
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
