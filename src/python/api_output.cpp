#include "python/api_output.h"

#include "python/scene_object.h"
#include "raster/raster.h"

namespace cv::py {

namespace {

// to_png and to_rgba: the same arguments and render, a different result. `render(scene, dpi,
// transparent)` runs without the interpreter lock; `to_python` builds the result after it.
template <typename Render, typename ToPython>
PyObject* raster_output(const Signature& sig, PyObject* self, PyObject* const* args,
                        Py_ssize_t nargs, PyObject* kwnames, Render render, ToPython to_python) {
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  double dpi;
  bool transparent;
  if (!a.convert(0, dpi) || !a.convert(1, transparent)) return nullptr;
  return guarded([&]() -> PyObject* {
    const Scene& scene = access.scene();
    // Shared access keeps the scene unchanged while the interpreter runs other threads.
    auto result = released([&] { return render(scene, dpi, transparent); });
    if (!result) return nullptr;
    return to_python(*result);
  });
}

}  // namespace

CV_ENTRY(py_scene_to_png) {
  static const Signature sig(TO_PNG);
  return raster_output(sig, self, args, nargs, kwnames, raster::scene_to_png,
                       [](const Bytes& png) { return bytes_to_py(png); });
}

CV_ENTRY(py_scene_to_rgba) {
  static const Signature sig(TO_RGBA);
  return raster_output(sig, self, args, nargs, kwnames, raster::render_straight_rgba,
                       [](const raster::Pixmap& pixmap) {
                         return to_py_tuple(pixmap.width, pixmap.height, bytes_to_py(pixmap.data));
                       });
}

}  // namespace cv::py
