// How a Scene shows itself: its repr and the notebook display hooks.
//
// There is deliberately no _repr_svg_: IPython would then add SVG to every display, and notebook
// front ends rank SVG above PNG, so PNG could not be the default. SVG is one request away:
// display(scene, include=["image/svg+xml"]) reaches _repr_mimebundle_.
#pragma once

#include "python/module.h"

namespace cv::py {

PyObject* scene_repr(PyObject* self);
PyObject* scene_width(PyObject* self, void*);
PyObject* scene_height(PyObject* self, void*);

CV_ENTRY(py_scene_repr_png);
CV_ENTRY(py_scene_repr_mimebundle);

inline constexpr EntryPoint REPR_PNG{
    "_repr_png_", "", "tuple[bytes, dict[str, int]]",
    R"doc(Notebook display: the page as PNG at 144 dpi, sized to the page in CSS pixels.

Returns
-------
(png, {"width": w, "height": h})
    The PNG and its display size (4/3 CSS pixels per point), so the picture
    is sharp on high-density screens.)doc"};
inline constexpr EntryPoint REPR_MIMEBUNDLE{
    "_repr_mimebundle_",
    "include: Container[str] | None = None, exclude: Container[str] | None = None",
    "tuple[dict[str, bytes | str], dict[str, dict[str, int]]]",
    R"doc(Notebook display: PNG by default, SVG only when `include` asks for it.

Parameters
----------
include : container of str, optional
    Wanted MIME types; "image/svg+xml" selects SVG.
exclude : container of str, optional
    Unwanted MIME types.

Returns
-------
(data, metadata)
    {"image/png": png} with the PNG's display size, or
    {"image/svg+xml": svg}.)doc"};

}  // namespace cv::py
