// A face opened for shaping and character lookup, kept per thread so that repeated calls on the
// same buffer (the common case: one body face) skip re-parsing its tables.
#pragma once

#include <hb.h>

#include <memory>

#include "core/scene.h"
#include "text/unicode_cmap.h"

namespace cv::text {

class OpenFace {
 public:
  // Nothing when HarfBuzz cannot open face `index` of the buffer.
  static std::shared_ptr<const OpenFace> open(const FontData& font);
  ~OpenFace();
  OpenFace(const OpenFace&) = delete;
  OpenFace& operator=(const OpenFace&) = delete;

  hb_font_t* font() const { return font_; }
  hb_face_t* face() const { return face_; }
  unsigned upem() const { return upem_; }
  const UnicodeCmap& cmap() const { return cmap_; }

 private:
  OpenFace() = default;
  SharedBytes bytes_;  // keeps the data under the blob alive
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  unsigned upem_ = 0;
  UnicodeCmap cmap_;
};

// The opened face of a buffer, from this thread's small cache of recently used faces. Holding a
// reference to the buffer keeps its address (the cache key) from being reused while cached.
std::shared_ptr<const OpenFace> open_face_cached(const FontData& font);

}  // namespace cv::text
