// The read-only result classes of the layout solver: Rect, AxesLayout and Layout.
//
// Instances only come out of solve_layout; every attribute read builds a fresh Python object, so a
// caller can never change a solved layout in place.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "layout/layout.h"

namespace cv::py {

PyObject* create_rect_type(PyObject* module);
PyObject* create_axes_layout_type(PyObject* module);
PyObject* create_layout_type(PyObject* module);

// New instances (new references, nullptr with an error set).
PyObject* rect_to_py(const layout::Rect& rect);
PyObject* axes_layout_to_py(const layout::AxesLayout& axes);
PyObject* layout_to_py(layout::Layout&& layout);

}  // namespace cv::py
