#include "python/api_output.h"

#include "python/scene_object.h"
#include "raster/png_scene.h"

namespace cv::py {

CV_ENTRY(py_scene_to_png) {
  static const Signature sig(TO_PNG);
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
    auto png = released([&] { return scene_to_png(scene, dpi, transparent); });
    if (!png) return nullptr;
    return bytes_to_py(*png);
  });
}

CV_ENTRY(py_scene_to_rgba) {
  static const Signature sig(TO_RGBA);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  double dpi;
  bool transparent;
  if (!a.convert(0, dpi) || !a.convert(1, transparent)) return nullptr;
  return guarded([&]() -> PyObject* {
    const Scene& scene = access.scene();
    auto pixmap = released([&] { return render_straight_rgba(scene, dpi, transparent); });
    if (!pixmap) return nullptr;
    return to_py_tuple(pixmap->width, pixmap->height, bytes_to_py(pixmap->data));
  });
}

}  // namespace cv::py
