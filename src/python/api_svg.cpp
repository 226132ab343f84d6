#include "python/api_svg.h"

#include <string>

#include "python/scene_object.h"
#include "svg/svg.h"

namespace cv::py {

CV_ENTRY(py_scene_to_svg) {
  static const Signature sig(TO_SVG);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  double dpi;
  if (!a.convert(0, dpi)) return nullptr;
  return guarded([&]() -> PyObject* {
    const Scene& scene = access.scene();
    // Shared access keeps the scene unchanged while the interpreter runs other threads.
    auto document = released([&] { return svg::SvgWriter::render(scene, dpi); });
    if (!document) return nullptr;
    return to_py(*document);
  });
}

}  // namespace cv::py
