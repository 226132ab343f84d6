// The Scene class: construction, access state and the method table.
#include "python/module.h"
#include "python/scene_object.h"
// API headers of Scene methods
#include "python/api_scene_build.h"
// @api-includes
#include "python/api_math.h"
#include "python/api_output.h"
#include "python/api_pdf.h"
#include "python/api_svg.h"
#include "python/api_text.h"
#include "python/api_xform.h"

namespace cv::py {

namespace {

PyTypeObject* SCENE_TYPE = nullptr;

#define CV_METHOD(name, fn, doc)                                                          \
  {                                                                                       \
    name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(&shielded<fn>)), \
        METH_FASTCALL | METH_KEYWORDS, doc                                                \
  }

PyMethodDef SCENE_METHODS[] = {
    CV_METHOD("to_png", py_scene_to_png, TO_PNG_DOC),
    CV_METHOD("to_svg", py_scene_to_svg, TO_SVG_DOC),
    CV_METHOD("to_pdf", py_scene_to_pdf, TO_PDF_DOC),
    CV_METHOD("begin_group", py_scene_begin_group, BEGIN_GROUP_DOC),
    CV_METHOD("end_group", py_scene_end_group, END_GROUP_DOC),
    CV_METHOD("add_path", py_scene_add_path, ADD_PATH_DOC),
    CV_METHOD("add_text", py_scene_add_text, ADD_TEXT_DOC),
    CV_METHOD("add_math", py_scene_add_math, ADD_MATH_DOC),
    CV_METHOD("add_image", py_scene_add_image, ADD_IMAGE_DOC),
    CV_METHOD("add_colormapped_image", py_scene_add_colormapped_image, ADD_COLORMAPPED_IMAGE_DOC),
    CV_METHOD("add_line_xform", py_scene_add_line_xform, ADD_LINE_XFORM_DOC),
    CV_METHOD("add_band_xform", py_scene_add_band_xform, ADD_BAND_XFORM_DOC),
    CV_METHOD("add_markers_xform", py_scene_add_markers_xform, ADD_MARKERS_XFORM_DOC),
    CV_METHOD("add_markers_xform_colored", py_scene_add_markers_xform_colored,
              ADD_MARKERS_XFORM_COLORED_DOC),
    CV_METHOD("measure_text", py_scene_measure_text, MEASURE_TEXT_DOC),
    CV_METHOD("measure_math", py_scene_measure_math, MEASURE_MATH_DOC),
    CV_METHOD("font_vmetrics", py_scene_font_vmetrics, FONT_VMETRICS_DOC),
    CV_METHOD("text_decorations", py_scene_text_decorations, TEXT_DECORATIONS_DOC),
    CV_METHOD("missing_glyphs", py_scene_missing_glyphs, MISSING_GLYPHS_DOC),
    CV_METHOD("math_unknown_commands", py_scene_math_unknown_commands, MATH_UNKNOWN_COMMANDS_DOC),
    {nullptr, nullptr, 0, nullptr},
};

PyObject* scene_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  static const Signature sig("Scene", {"width", "height"});
  PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
  Ref kwnames;
  std::vector<PyObject*> all(items, items + PyTuple_GET_SIZE(args));
  if (kwargs) {
    // Flatten keywords into the vectorcall layout the binder understands.
    kwnames = Ref(PyTuple_New(PyDict_GET_SIZE(kwargs)));
    if (!kwnames) return nullptr;
    Py_ssize_t pos = 0, k = 0;
    PyObject *key, *value;
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
      PyTuple_SET_ITEM(kwnames.get(), k++, Py_NewRef(key));
      all.push_back(value);
    }
  }
  BoundArgs a;
  double width = 0, height = 0;
  if (!sig.bind(all.data(), PyTuple_GET_SIZE(args), kwnames.get(), a) || !a.convert(0, width) ||
      !a.convert(1, height)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    auto* self = reinterpret_cast<SceneObject*>(type->tp_alloc(type, 0));
    if (!self) return nullptr;
    self->builder = new SceneBuilder(width, height);
    self->readers = 0;
    self->writer = false;
    return reinterpret_cast<PyObject*>(self);
  });
}

void scene_dealloc(PyObject* o) {
  auto* self = reinterpret_cast<SceneObject*>(o);
  delete self->builder;
  PyTypeObject* type = Py_TYPE(o);
  type->tp_free(o);
  Py_DECREF(type);
}

PyType_Slot SCENE_SLOTS[] = {
    {Py_tp_new, reinterpret_cast<void*>(scene_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(scene_dealloc)},
    {Py_tp_methods, SCENE_METHODS},
    {Py_tp_doc, const_cast<char*>("Scene(width, height)\n--\n\nA figure page under construction "
                                  "(points, origin top-left, y down).")},
    {0, nullptr},
};

PyType_Spec SCENE_SPEC = {
    "builtins.Scene", sizeof(SceneObject), 0, Py_TPFLAGS_DEFAULT, SCENE_SLOTS,
};

}  // namespace

PyTypeObject* scene_type() { return SCENE_TYPE; }

bool is_scene(PyObject* o) { return SCENE_TYPE && PyObject_TypeCheck(o, SCENE_TYPE); }

PyObject* create_scene_type(PyObject*) {
  PyObject* type = PyType_FromSpec(&SCENE_SPEC);
  if (!type) return nullptr;
  Py_XSETREF(SCENE_TYPE, reinterpret_cast<PyTypeObject*>(Py_NewRef(type)));
  return type;
}

SceneAccess::SceneAccess(PyObject* scene, Access kind) : kind_(kind) {
  auto* s = reinterpret_cast<SceneObject*>(scene);
  if (kind == Access::Exclusive) {
    if (s->writer || s->readers > 0) {
      PyErr_SetString(PyExc_RuntimeError, "Already borrowed");
      return;
    }
    s->writer = true;
  } else {
    if (s->writer) {
      PyErr_SetString(PyExc_RuntimeError, "Already mutably borrowed");
      return;
    }
    ++s->readers;
  }
  object_ = s;
}

SceneAccess::SceneAccess(SceneAccess&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)), kind_(other.kind_) {}

SceneAccess::~SceneAccess() {
  if (!object_) return;
  if (kind_ == Access::Exclusive) {
    object_->writer = false;
  } else {
    --object_->readers;
  }
}

}  // namespace cv::py
