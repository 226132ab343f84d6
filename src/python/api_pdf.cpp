/*
 * Exposes PDF export as a scene method. Arguments are bound and converted while holding shared
 * scene access. pdf::scene_to_pdf then runs with the interpreter lock released, and its result
 * becomes a Python bytes object; a falsy result returns null without building bytes.
 */
#include "python/api_pdf.h"

#include "pdf/pdf.h"
#include "python/scene_object.h"

namespace cv::py {

CV_ENTRY(py_scene_to_pdf) {
  static const Signature sig(TO_PDF);
  BoundArgs a;
  if (!sig.bind(args, nargs, kwnames, a)) return nullptr;
  SceneAccess access(self, Access::Shared);
  if (!access) return nullptr;
  bool tagged;
  std::optional<std::string> title, alt;
  double dpi;
  // Indexes follow TO_PDF's order: tagged 0, title 1, alt 2, dpi 3.
  if (!a.convert(0, tagged) || !a.convert(1, title) || !a.convert(2, alt) || !a.convert(3, dpi)) {
    return nullptr;
  }
  return guarded([&]() -> PyObject* {
    const Scene& scene = access.scene();
    // Shared access keeps the scene unchanged while the interpreter runs other threads.
    auto document = released([&] { return pdf::scene_to_pdf(scene, tagged, title, alt, dpi); });
    if (!document) return nullptr;
    return bytes_to_py(*document);
  });
}

}  // namespace cv::py
