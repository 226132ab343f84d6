#include "python/api_pdf.h"

#include "pdf/pdf.h"
#include "python/scene_object.h"

namespace cv::py {

CV_ENTRY(py_scene_to_pdf) {
  static const Signature sig("to_pdf", {"tagged", "title", "alt", "dpi"}, 0);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  bool tagged = false;
  std::optional<std::string> title, alt;
  double dpi = 200.0;
  if (!a.convert_or(0, tagged) || !a.convert_or(1, title) || !a.convert_or(2, alt) ||
      !a.convert_or(3, dpi)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    const Scene& scene = access.scene();
    // Shared access keeps the scene unchanged while the interpreter runs other threads.
    auto pdf = released([&] { return pdf::scene_to_pdf(scene, tagged, title, alt, dpi); });
    if (!pdf) return nullptr;
    return bytes_to_py(*pdf);
  });
}

}  // namespace cv::py
