#include "python/api_animation.h"

#include <vector>

#include "python/scene_object.h"
#include "raster/raster.h"

namespace cv::py {

// One item of a list of scenes: a Scene instance, held for the whole call. The binding's list
// conversion finds this converter by the item type.
struct SceneRef {
  Ref object;
};

bool convert(PyObject* o, SceneRef& out) {
  if (!is_scene(o)) {
    set_type_mismatch(o, "Scene");
    return false;
  }
  Py_INCREF(o);
  out.object = Ref(o);
  return true;
}

using SceneList = std::vector<SceneRef>;

namespace {

// Takes shared access to every scene, then renders and encodes without the interpreter lock.
template <typename Encode>
PyObject* encode_scenes(const SceneList& list, Encode&& encode) {
  return guarded([&]() -> PyObject* {
    std::vector<SceneAccess> access;
    std::vector<const Scene*> scenes;
    access.reserve(list.size());
    scenes.reserve(list.size());
    for (const SceneRef& item : list) {
      access.emplace_back(item.object.get(), Access::Shared);
      if (!access.back()) return nullptr;  // RuntimeError "Already mutably borrowed" is set
      scenes.push_back(&access.back().scene());
    }
    auto encoded = released([&] { return encode(scenes); });
    if (!encoded) return nullptr;
    return bytes_to_py(*encoded);
  });
}

}  // namespace

CV_ENTRY(py_scenes_to_gif) {
  static const Signature sig(SCENES_TO_GIF);
  BoundArgs a;
  SceneList list;
  double scale = 1.0;
  uint16_t delay_cs = 0;
  bool infinite;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, list) || !a.convert(1, scale) ||
      !a.convert(2, delay_cs) || !a.convert(3, infinite)) {
    return nullptr;
  }
  return encode_scenes(list, [&](const std::vector<const Scene*>& scenes) {
    return raster::render_gif(scenes, scale, delay_cs, infinite);
  });
}

CV_ENTRY(py_scenes_to_apng) {
  static const Signature sig(SCENES_TO_APNG);
  BoundArgs a;
  SceneList list;
  double dpi = 72.0;
  uint16_t delay_num = 0, delay_den = 0;
  bool infinite;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, list) || !a.convert(1, dpi) ||
      !a.convert(2, delay_num) || !a.convert(3, delay_den) || !a.convert(4, infinite)) {
    return nullptr;
  }
  return encode_scenes(list, [&](const std::vector<const Scene*>& scenes) {
    return raster::render_apng(scenes, dpi, delay_num, delay_den, infinite);
  });
}

}  // namespace cv::py
