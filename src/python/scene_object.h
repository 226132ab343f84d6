// The Python Scene object: one scene under construction plus its access state.
//
// A Scene method takes access before it converts its arguments:
//
//   PyObject* py_scene_add_path(PyObject* self, PyObject* const* args, Py_ssize_t n, PyObject* kw)
//   {
//     static const Signature sig(ADD_PATH);
//     BoundArgs a;
//     if (!sig.bind(args, n, kw, a)) return nullptr;
//     SceneAccess access(self, Access::Exclusive);
//     if (!access) return nullptr;            // RuntimeError "Already borrowed" is set
//     ... convert arguments, build the node ...
//     access.builder().push_node(...);
//     Py_RETURN_NONE;
//   }
//
// Shared access may be held across a released interpreter lock (renders); the scene is only read
// then, through access.scene().
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "core/scene.h"

namespace cv::py {

struct SceneObject {
  PyObject_HEAD SceneBuilder* builder;
  Py_ssize_t readers;  // > 0: shared by that many readers
  bool writer;         // held by one writer
};

// The Scene type (created once at module execution).
PyTypeObject* scene_type();
bool is_scene(PyObject* o);
PyObject* create_scene_type(PyObject* module);

enum class Access { Shared, Exclusive };

// Takes access for its lifetime; converts to false (RuntimeError set) on conflict. Access is
// changed only while the interpreter lock is held (at construction and destruction).
class SceneAccess {
 public:
  SceneAccess(PyObject* scene, Access kind);
  ~SceneAccess();
  SceneAccess(SceneAccess&& other) noexcept;
  SceneAccess(const SceneAccess&) = delete;
  SceneAccess& operator=(const SceneAccess&) = delete;

  explicit operator bool() const { return object_ != nullptr; }
  SceneBuilder& builder() { return *object_->builder; }
  const Scene& scene() const { return object_->builder->scene; }

 private:
  SceneObject* object_ = nullptr;
  Access kind_ = Access::Shared;
};

}  // namespace cv::py
