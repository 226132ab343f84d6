/*
 * Defines three read-only heap types that wrap native layout records. Each instance stores its
 * record inline after the object header: wrap constructs it in place, and dealloc destroys it
 * before the memory is freed. The create_* functions build each type from its spec and keep a
 * reference in a file-level slot, which the *_to_py factories read, so a type must exist before
 * any of its instances are made. Getters convert a field on every read, and Layout.axes and the
 * AxesLayout fields build new nested wrapper objects each time.
 */
#include "python/layout_types.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <utility>

#include "python/values.h"

namespace cv::py {

namespace {

PyTypeObject* RECT_TYPE = nullptr;
PyTypeObject* AXES_LAYOUT_TYPE = nullptr;
PyTypeObject* LAYOUT_TYPE = nullptr;

// Each object wraps one native record, constructed in place after tp_alloc and destroyed in
// tp_dealloc.
template <typename Record>
struct Wrapper {
  // The record sits right after the header. tp_alloc zero-fills the memory but constructs nothing,
  // which is why wrap uses placement new.
  PyObject_HEAD Record record;
};

template <typename Record>
const Record& record_of(PyObject* self) {
  // There is no type check, so self must be an instance of the type built for this Record.
  return reinterpret_cast<Wrapper<Record>*>(self)->record;
}

template <typename Record>
PyObject* wrap(PyTypeObject* type, Record record) {
  // For a heap type, tp_alloc also takes a reference to the type, and dealloc gives it back.
  PyObject* self = type->tp_alloc(type, 0);
  if (!self) return nullptr;
  new (&reinterpret_cast<Wrapper<Record>*>(self)->record) Record(std::move(record));
  return self;
}

template <typename Record>
void dealloc(PyObject* self) {
  // The record is destroyed first and the memory freed next. The type is read beforehand because
  // self is gone after tp_free, and the reference taken at allocation is dropped last.
  reinterpret_cast<Wrapper<Record>*>(self)->record.~Record();
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// Heap types without a constructor: calling the class raises TypeError.
PyObject* create_type(PyType_Spec& type_spec, PyTypeObject*& slot) {
  PyObject* type = PyType_FromSpec(&type_spec);
  if (!type) return nullptr;
  // Py_XSETREF drops any type created earlier, so repeated module execution replaces the slot. The
  // slot keeps its own reference, and the returned one goes to add_public.
  Py_XSETREF(slot, reinterpret_cast<PyTypeObject*>(Py_NewRef(type)));
  return type;
}

// With instantiation disallowed, calling the class raises TypeError, so instances come only from
// the factories.
constexpr unsigned long READ_ONLY_FLAGS = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION;

#define CV_GETTER(name, fn, doc) \
  { name, fn, nullptr, doc, nullptr }

// ---- Rect ----

template <double layout::Rect::*Field>
PyObject* rect_field(PyObject* self, void*) {
  // The member pointer chooses the field, and each read returns a new Python float.
  return to_py(record_of<layout::Rect>(self).*Field);
}
// Far edges are computed on read; for example, x=10 and w=5 give x1 = 15.0.
PyObject* rect_x1(PyObject* self, void*) {
  const layout::Rect& r = record_of<layout::Rect>(self);
  return to_py(r.x + r.w);
}
PyObject* rect_y1(PyObject* self, void*) {
  const layout::Rect& r = record_of<layout::Rect>(self);
  return to_py(r.y + r.h);
}

std::string two_decimals(double v) {
  // NaN and the infinities get fixed spellings before to_chars is reached.
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  char buf[400];  // 309 integer digits at most, a sign, a point and two decimals
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  // The result is an empty string only if to_chars reports an error. For example, 3.14159 gives
  // "3.14".
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

PyObject* rect_repr(PyObject* self) {
  const layout::Rect& r = record_of<layout::Rect>(self);
  // For example, x=1, y=2.5, w=10, h=0.5 gives "Rect(x=1.00, y=2.50, w=10.00, h=0.50)".
  std::string text = "Rect(x=" + two_decimals(r.x) + ", y=" + two_decimals(r.y) +
                     ", w=" + two_decimals(r.w) + ", h=" + two_decimals(r.h) + ")";
  return to_py(text);
}

PyGetSetDef RECT_GETTERS[] = {
    CV_GETTER("x", rect_field<&layout::Rect::x>, "Left edge."),
    CV_GETTER("y", rect_field<&layout::Rect::y>, "Top edge."),
    CV_GETTER("w", rect_field<&layout::Rect::w>, "Width."),
    CV_GETTER("h", rect_field<&layout::Rect::h>, "Height."),
    CV_GETTER("x1", rect_x1, "Right edge, x + w."),
    CV_GETTER("y1", rect_y1, "Bottom edge, y + h."),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot RECT_SLOTS[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc<layout::Rect>)},
    {Py_tp_repr, reinterpret_cast<void*>(rect_repr)},
    {Py_tp_getset, RECT_GETTERS},
    {Py_tp_doc,
     const_cast<char*>("An axis-aligned rectangle `(x, y, w, h)` returned by [`solve_layout`].")},
    {0, nullptr},
};

// PyType_FromSpec takes the text before the last dot as __module__. The basic size covers the
// header plus the inline record, and item size 0 makes the objects fixed-size.
PyType_Spec RECT_SPEC = {"builtins.Rect", sizeof(Wrapper<layout::Rect>), 0, READ_ONLY_FLAGS,
                         RECT_SLOTS};

// ---- AxesLayout ----

template <layout::Rect layout::AxesLayout::*Field>
PyObject* axes_rect(PyObject* self, void*) {
  // Each read returns a new Rect holding a copy of the field, or nullptr with an error set if the
  // allocation fails.
  return rect_to_py(record_of<layout::AxesLayout>(self).*Field);
}

PyGetSetDef AXES_LAYOUT_GETTERS[] = {
    CV_GETTER("cell", axes_rect<&layout::AxesLayout::cell>, "The whole grid cell."),
    CV_GETTER("plot", axes_rect<&layout::AxesLayout::plot>, "The data area."),
    CV_GETTER("title", axes_rect<&layout::AxesLayout::title>, "The axes title band."),
    CV_GETTER("xlabel", axes_rect<&layout::AxesLayout::xlabel>, "The x-axis label band."),
    CV_GETTER("ylabel", axes_rect<&layout::AxesLayout::ylabel>, "The y-axis label band."),
    CV_GETTER("x_tick", axes_rect<&layout::AxesLayout::x_tick>, "The x tick label band."),
    CV_GETTER("y_tick", axes_rect<&layout::AxesLayout::y_tick>, "The y tick label band."),
    CV_GETTER("cbar", axes_rect<&layout::AxesLayout::cbar>, "The colorbar band."),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot AXES_LAYOUT_SLOTS[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc<layout::AxesLayout>)},
    {Py_tp_getset, AXES_LAYOUT_GETTERS},
    {Py_tp_doc, const_cast<char*>("Computed rectangles for one axes.")},
    {0, nullptr},
};

PyType_Spec AXES_LAYOUT_SPEC = {"builtins.AxesLayout", sizeof(Wrapper<layout::AxesLayout>), 0,
                                READ_ONLY_FLAGS, AXES_LAYOUT_SLOTS};

// ---- Layout ----

PyObject* layout_axes(PyObject* self, void*) {
  // Every access builds a new list of new AxesLayout objects, in the record's vector order.
  return to_py_list(record_of<layout::Layout>(self).axes, axes_layout_to_py);
}

template <layout::Rect layout::Layout::*Field>
PyObject* layout_rect(PyObject* self, void*) {
  return rect_to_py(record_of<layout::Layout>(self).*Field);
}

PyGetSetDef LAYOUT_GETTERS[] = {
    CV_GETTER("axes", layout_axes, "One AxesLayout per placed cell, in placement order."),
    CV_GETTER("suptitle", layout_rect<&layout::Layout::suptitle>, "The figure title band."),
    CV_GETTER("legend", layout_rect<&layout::Layout::legend>, "The figure legend band."),
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot LAYOUT_SLOTS[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc<layout::Layout>)},
    {Py_tp_getset, LAYOUT_GETTERS},
    {Py_tp_doc, const_cast<char*>("The full solved figure layout.")},
    {0, nullptr},
};

PyType_Spec LAYOUT_SPEC = {"builtins.Layout", sizeof(Wrapper<layout::Layout>), 0, READ_ONLY_FLAGS,
                           LAYOUT_SLOTS};

}  // namespace

// Each of these must run before any *_to_py call, because wrap reads the type slot; exec_module
// calls them from its class table.
PyObject* create_rect_type(PyObject*) { return create_type(RECT_SPEC, RECT_TYPE); }
PyObject* create_axes_layout_type(PyObject*) {
  return create_type(AXES_LAYOUT_SPEC, AXES_LAYOUT_TYPE);
}
PyObject* create_layout_type(PyObject*) { return create_type(LAYOUT_SPEC, LAYOUT_TYPE); }

PyObject* rect_to_py(const layout::Rect& rect) { return wrap(RECT_TYPE, rect); }
PyObject* axes_layout_to_py(const layout::AxesLayout& axes) { return wrap(AXES_LAYOUT_TYPE, axes); }
PyObject* layout_to_py(layout::Layout&& layout) { return wrap(LAYOUT_TYPE, std::move(layout)); }

}  // namespace cv::py
