/*
 * Opens a font buffer with HarfBuzz and keeps opened faces per thread. open wraps the shared bytes
 * in a read-only blob without copying, refuses a face index past the file's face count or a face
 * with no glyphs, freezes face and font, and parses the cmap. open_face_cached finds faces by
 * buffer address and index.
 */
#include "text/open_face.h"

#include <algorithm>
#include <vector>

namespace cv::text {

std::shared_ptr<const OpenFace> OpenFace::open(const FontData& font) {
  if (!font.data || font.data->empty()) return nullptr;
  std::shared_ptr<OpenFace> f(new OpenFace());
  f->bytes_ = font.data;
  f->blob_ = hb_blob_create(reinterpret_cast<const char*>(font.data->data()),
                            unsigned(font.data->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  if (font.index >= hb_face_count(f->blob_)) return nullptr;
  f->face_ = hb_face_create(f->blob_, font.index);
  if (hb_face_get_glyph_count(f->face_) == 0) return nullptr;
  hb_face_make_immutable(f->face_);
  f->font_ = hb_font_create(f->face_);
  hb_font_make_immutable(f->font_);
  f->upem_ = hb_face_get_upem(f->face_);
  // A face without a cmap table gives an empty blob, so the UnicodeCmap maps nothing.
  hb_blob_t* cmap = hb_face_reference_table(f->face_, HB_TAG('c', 'm', 'a', 'p'));
  unsigned length = 0;
  const char* data = hb_blob_get_data(cmap, &length);
  // The table lies inside the shared bytes this object keeps, so the span stays valid.
  f->cmap_ = UnicodeCmap({reinterpret_cast<const uint8_t*>(data), length});
  hb_blob_destroy(cmap);
  return f;
}

OpenFace::~OpenFace() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
  hb_blob_destroy(blob_);
}

std::shared_ptr<const OpenFace> open_face_cached(const FontData& font) {
  struct Entry {
    const Bytes* key;
    uint32_t index;
    std::shared_ptr<const OpenFace> face;
  };
  // Few faces are live at once (the body faces and the fallbacks); most recent first.
  constexpr size_t CAPACITY = 16;
  thread_local std::vector<Entry> cache;
  const Bytes* key = font.data.get();
  auto hit = std::find_if(cache.begin(), cache.end(),
                          [&](const Entry& e) { return e.key == key && e.index == font.index; });
  if (hit != cache.end()) {
    // Moves the hit to the front and keeps the rest in order. The back is therefore always the
    // least recently used entry, which is the one evicted.
    std::rotate(cache.begin(), hit, hit + 1);
    return cache.front().face;
  }
  auto face = OpenFace::open(font);
  // Failures are not cached, so an unopenable buffer is parsed again on every call.
  if (!face) return nullptr;
  if (cache.size() == CAPACITY) cache.pop_back();
  cache.insert(cache.begin(), Entry{key, font.index, face});
  return face;
}

}  // namespace cv::text
