/*
 * Implements how a Scene presents itself: a text repr, width and height getters, and the notebook
 * hooks that return PNG or SVG. Every function reads the SceneBuilder behind self through
 * builder_of. The PNG path calls the object's own to_png method at kDisplayDpi, and display_size
 * then supplies the width and height in CSS pixels as metadata. _repr_mimebundle_ picks PNG unless
 * include asks for SVG without also asking for PNG.
 */
#include "python/api_display.h"

#include <string>

#include "python/scene_object.h"

namespace cv::py {

namespace {

// Notebook pictures are rendered at 2 pixels per point and shown at 4/3 CSS pixels per point
// (96 / 72), so they stay sharp on high-density screens without filling the page.
constexpr double kDisplayDpi = 144.0;
// 96 / 72 is about 1.333, so a page 360 pt wide shows 480 CSS pixels wide.
constexpr double kCssPixelsPerPoint = 96.0 / 72.0;

std::string shortest(double v) {
  // The 'r' mode gives the shortest text that round-trips the double. On failure the Python error
  // is cleared and "?" goes into the repr instead.
  char* text = PyOS_double_to_string(v, 'r', 0, 0, nullptr);
  if (!text) {
    PyErr_Clear();
    return "?";
  }
  std::string out = text;
  // The buffer comes from Python's allocator and must be returned through PyMem_Free.
  PyMem_Free(text);
  return out;
}

std::string counted(size_t n, const char* noun) {
  // A count of 1 gives "1 node"; 0 or 3 give the plural, "0 nodes" or "3 nodes".
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

const SceneBuilder& builder_of(PyObject* self) {
  // Requires self to be a SceneObject with a non-null builder; nothing here checks either.
  return *reinterpret_cast<SceneObject*>(self)->builder;
}

// {"width": w, "height": h}: the display size in CSS pixels.
PyObject* display_size(PyObject* self) {
  const Scene& scene = builder_of(self).scene;
  auto css = [](double points) -> long {
    double px = points * kCssPixelsPerPoint;
    // Rounds to the nearest pixel. Results below 1, at or above 1e9, or NaN become 1, so 0.5 pt
    // (0.67 px) shows as 1 px.
    return px >= 1.0 && px < 1e9 ? long(px + 0.5) : 1;
  };
  Ref width(to_py(css(scene.width))), height(to_py(css(scene.height)));
  if (!width || !height) return nullptr;
  return Py_BuildValue("{sOsO}", "width", width.get(), "height", height.get());
}

PyObject* display_png(PyObject* self) {
  return PyObject_CallMethod(self, "to_png", "d", kDisplayDpi);
}

// None means no preference. PySequence_Contains returns -1 on error; that counts as not wanted and
// leaves the error set, so callers check PyErr_Occurred afterwards.
bool wants(PyObject* container, const char* mime) {
  if (container == Py_None) return false;
  Ref key(PyUnicode_FromString(mime));
  return key && PySequence_Contains(container, key.get()) == 1;
}

}  // namespace

PyObject* scene_repr(PyObject* self) {
  const SceneBuilder& builder = builder_of(self);
  std::string text = "<Scene " + shortest(builder.scene.width) + " x " +
                     shortest(builder.scene.height) + " pt, " +
                     counted(count_nodes(builder), "node") + ", " +
                     counted(builder.open_groups.size(), "open group") + ">";
  return to_py(text);
}

PyObject* scene_width(PyObject* self, void*) { return to_py(builder_of(self).scene.width); }
PyObject* scene_height(PyObject* self, void*) { return to_py(builder_of(self).scene.height); }

CV_ENTRY(py_scene_repr_png) {
  static const Signature sig(REPR_PNG);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  Ref png(display_png(self));
  // display_size runs only when the PNG was made, so its error cannot hide the PNG's.
  Ref size(png ? display_size(self) : nullptr);
  if (!size) return nullptr;
  return PyTuple_Pack(2, png.get(), size.get());
}

CV_ENTRY(py_scene_repr_mimebundle) {
  static const Signature sig(REPR_MIMEBUNDLE);
  BoundArgs a;
  PyObject *include, *exclude;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, include) || !a.convert(1, exclude)) {
    return nullptr;
  }
  // include=["image/svg+xml", "image/png"] still gives PNG, and include=None gives PNG.
  const bool svg = wants(include, "image/svg+xml") && !wants(include, "image/png");
  if (PyErr_Occurred()) return nullptr;
  Ref data(PyDict_New()), metadata(PyDict_New());
  if (!data || !metadata) return nullptr;
  // When the chosen format is also excluded, data and metadata both stay empty dicts.
  if (svg && !wants(exclude, "image/svg+xml")) {
    Ref text(PyObject_CallMethod(self, "to_svg", nullptr));
    if (!text || PyDict_SetItemString(data.get(), "image/svg+xml", text.get()) < 0) return nullptr;
  } else if (!svg && !wants(exclude, "image/png")) {
    Ref png(display_png(self));
    Ref size(png ? display_size(self) : nullptr);
    if (!size || PyDict_SetItemString(data.get(), "image/png", png.get()) < 0 ||
        PyDict_SetItemString(metadata.get(), "image/png", size.get()) < 0) {
      return nullptr;
    }
  }
  // Catches an error left by the wants calls on exclude.
  if (PyErr_Occurred()) return nullptr;
  return PyTuple_Pack(2, data.get(), metadata.get());
}

}  // namespace cv::py
