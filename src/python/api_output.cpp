#include "python/api_output.h"

#include "python/scene_object.h"
#include "raster/raster.h"

namespace cv::py {

CV_ENTRY(py_scene_to_png) {
  static const Signature sig("to_png", {"dpi", "transparent"}, 0);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  double dpi = 200.0;
  bool transparent = false;
  if (!a.convert_or(0, dpi) || !a.convert_or(1, transparent)) return nullptr;
  return guarded([&]() -> PyObject* {
    const Scene& scene = access.scene();
    // Shared access keeps the scene unchanged while the interpreter runs other threads.
    auto png = released([&] { return raster::scene_to_png(scene, dpi, transparent); });
    if (!png) return nullptr;
    return bytes_to_py(*png);
  });
}

}  // namespace cv::py
