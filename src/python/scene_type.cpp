// The Scene class: construction, access state and the method table.
#include "python/api_display.h"
#include "python/api_math.h"
#include "python/api_output.h"
#include "python/api_pdf.h"
#include "python/api_scene_build.h"
#include "python/api_svg.h"
#include "python/api_text.h"
#include "python/api_xform.h"
#include "python/module.h"
#include "python/scene_object.h"

namespace cv::py {

namespace {

// The type object made by create_scene_type, kept with a reference of its own. It stays null until
// then, so is_scene answers false before module execution.
PyTypeObject* SCENE_TYPE = nullptr;

// Each row pairs a method's declared signature with its implementation wrapped in shielded.
// create_scene_type turns these rows into the type's PyMethodDef table once, through method_table.
const Binding SCENE_METHODS[] = {
    {TO_PNG, shielded<py_scene_to_png>},
    {TO_RGBA, shielded<py_scene_to_rgba>},
    {TO_SVG, shielded<py_scene_to_svg>},
    {TO_PDF, shielded<py_scene_to_pdf>},
    {BEGIN_GROUP, shielded<py_scene_begin_group>},
    {END_GROUP, shielded<py_scene_end_group>},
    {ADD_PATH, shielded<py_scene_add_path>},
    {ADD_TEXT, shielded<py_scene_add_text>},
    {ADD_MATH, shielded<py_scene_add_math>},
    {ADD_IMAGE, shielded<py_scene_add_image>},
    {ADD_COLORMAPPED_IMAGE, shielded<py_scene_add_colormapped_image>},
    {ADD_LINE_XFORM, shielded<py_scene_add_line_xform>},
    {ADD_BAND_XFORM, shielded<py_scene_add_band_xform>},
    {ADD_MARKERS_XFORM, shielded<py_scene_add_markers_xform>},
    {ADD_MARKERS_XFORM_COLORED, shielded<py_scene_add_markers_xform_colored>},
    {MEASURE_TEXT, shielded<py_scene_measure_text>},
    {MEASURE_MATH, shielded<py_scene_measure_math>},
    {FONT_VMETRICS, shielded<py_scene_font_vmetrics>},
    {TEXT_DECORATIONS, shielded<py_scene_text_decorations>},
    {MISSING_GLYPHS, shielded<py_scene_missing_glyphs>},
    {MATH_UNKNOWN_COMMANDS, shielded<py_scene_math_unknown_commands>},
    {REPR_PNG, shielded<py_scene_repr_png>},
    {REPR_MIMEBUNDLE, shielded<py_scene_repr_mimebundle>},
};

// No setter is given, so assigning width or height from Python raises AttributeError.
PyGetSetDef SCENE_GETTERS[] = {
    {"width", scene_width, nullptr, "Page width in points (read-only).", nullptr},
    {"height", scene_height, nullptr, "Page height in points (read-only).", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// tp_new receives an args tuple and a kwargs dict, but the Signature binder takes the vectorcall
// form: one flat array of positional items followed by keyword values, plus a tuple of key names.
// For example, Scene(100, height=50) becomes all = [100, 50], a positional count of 1 and kwnames
// = ("height",).
PyObject* scene_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
  static const Signature sig(SCENE);
  // This is the address of the tuple's item storage; the vector copies exactly
  // PyTuple_GET_SIZE(args) items from it.
  PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
  Ref kwnames;
  std::vector<PyObject*> all(items, items + PyTuple_GET_SIZE(args));
  if (kwargs) {
    // Flatten keywords into the vectorcall layout the binder understands.
    kwnames = Ref(PyTuple_New(PyDict_GET_SIZE(kwargs)));
    if (!kwnames) return nullptr;
    Py_ssize_t pos = 0, k = 0;
    PyObject *key, *value;
    // PyDict_Next walks the dict in order, so kwnames[k] names all[positional + k]. The tuple owns
    // new references to the keys, while the values are borrowed and kept alive by kwargs for the
    // whole call.
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
      PyTuple_SET_ITEM(kwnames.get(), k++, Py_NewRef(key));
      all.push_back(value);
    }
  }
  BoundArgs a;
  double width, height;
  // A failed bind or conversion leaves its Python error set and returns before anything is
  // allocated.
  if (!sig.bind(all.data(), PyTuple_GET_SIZE(args), kwnames.get(), a) || !a.convert(0, width) ||
      !a.convert(1, height)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    auto* self = reinterpret_cast<SceneObject*>(type->tp_alloc(type, 0));
    if (!self) return nullptr;
    self->builder = new SceneBuilder(width, height);
    // Both flags start cleared, so the first SceneAccess of either kind succeeds.
    self->readers = 0;
    self->writer = false;
    return reinterpret_cast<PyObject*>(self);
  });
}

void scene_dealloc(PyObject* o) {
  auto* self = reinterpret_cast<SceneObject*>(o);
  delete self->builder;
  // The type is read before tp_free because the object's memory is gone afterwards. The instance's
  // reference to its heap type is dropped last.
  PyTypeObject* type = Py_TYPE(o);
  type->tp_free(o);
  Py_DECREF(type);
}

// The methods and doc slots are patched by create_scene_type, which must run before
// PyType_FromSpec reads these slots.
PyType_Slot SCENE_SLOTS[] = {
    {Py_tp_new, reinterpret_cast<void*>(scene_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(scene_dealloc)},
    {Py_tp_methods, nullptr},  // filled in from SCENE_METHODS by create_scene_type
    {Py_tp_doc, nullptr},      // likewise, from the SCENE row
    {Py_tp_repr, reinterpret_cast<void*>(scene_repr)},
    {Py_tp_getset, SCENE_GETTERS},
    {0, nullptr},
};

// Instances hold a SceneObject, so builder, readers and writer follow the object header. Without
// Py_TPFLAGS_BASETYPE the class cannot be subclassed from Python.
PyType_Spec SCENE_SPEC = {
    "builtins.Scene", sizeof(SceneObject), 0, Py_TPFLAGS_DEFAULT, SCENE_SLOTS,
};

}  // namespace

PyTypeObject* scene_type() { return SCENE_TYPE; }

bool is_scene(PyObject* o) { return SCENE_TYPE && PyObject_TypeCheck(o, SCENE_TYPE); }

// The method table and doc string are static, so the pointers stored in the slots outlive the
// call. A second call builds a new type and Py_XSETREF drops the reference held on the previous
// one. The returned reference is separate from the one kept in SCENE_TYPE.
PyObject* create_scene_type(PyObject*) {
  static PyMethodDef* const methods = method_table(SCENE_METHODS, Receiver::Self);
  static const std::string doc = doc_with_signature(SCENE, Receiver::None);
  for (PyType_Slot& slot : SCENE_SLOTS) {
    if (slot.slot == Py_tp_methods) slot.pfunc = methods;
    if (slot.slot == Py_tp_doc) slot.pfunc = const_cast<char*>(doc.c_str());
  }
  PyObject* type = PyType_FromSpec(&SCENE_SPEC);
  if (!type) return nullptr;
  Py_XSETREF(SCENE_TYPE, reinterpret_cast<PyTypeObject*>(Py_NewRef(type)));
  return type;
}

// Exclusive needs no writer and no readers; Shared needs only that there is no writer, so any
// number of readers may coexist. For example, while two renders hold Shared (readers = 2),
// add_path fails with "Already borrowed" until both are destroyed. On conflict object_ stays null,
// so the destructor changes nothing.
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

// The moved-from access ends with a null object_, so only the new owner gives the access back.
SceneAccess::SceneAccess(SceneAccess&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)), kind_(other.kind_) {}

// This undoes exactly what the constructor took, chosen by kind_.
SceneAccess::~SceneAccess() {
  if (!object_) return;
  if (kind_ == Access::Exclusive) {
    object_->writer = false;
  } else {
    --object_->readers;
  }
}

}  // namespace cv::py
