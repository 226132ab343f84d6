/*
 * Cuts a font face down to a set of code points with HarfBuzz's subsetter, for embedding. The font
 * bytes are borrowed read-only, the face at the requested index is opened, the code points and a
 * no-hinting flag go into a subset input, and the subset face's bytes are copied out. HbPtr
 * releases each HarfBuzz object on every return path.
 */
#include "svg/svg_fonts.h"

#include <hb-subset.h>
#include <hb.h>

#include <memory>

namespace cv::svg {
namespace {

struct HbDeleter {
  void operator()(hb_blob_t* p) const { hb_blob_destroy(p); }
  void operator()(hb_face_t* p) const { hb_face_destroy(p); }
  void operator()(hb_subset_input_t* p) const { hb_subset_input_destroy(p); }
};
template <typename T>
using HbPtr = std::unique_ptr<T, HbDeleter>;

}  // namespace

std::optional<std::vector<uint8_t>> subset_for_web(const FontData& font,
                                                   const std::set<char32_t>& chars) {
  if (!font.data || font.data->empty()) return std::nullopt;
  // The blob borrows font.data without a release callback, so the bytes must outlive blob and
  // face; both are destroyed before return.
  HbPtr<hb_blob_t> blob(hb_blob_create(reinterpret_cast<const char*>(font.data->data()),
                                       unsigned(font.data->size()), HB_MEMORY_MODE_READONLY,
                                       nullptr, nullptr));
  // An index beyond the blob's faces gives no subset.
  if (font.index >= hb_face_count(blob.get())) return std::nullopt;
  HbPtr<hb_face_t> face(hb_face_create(blob.get(), font.index));
  if (hb_face_get_glyph_count(face.get()) == 0) return std::nullopt;
  HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
  if (!input) return std::nullopt;
  // The set is owned by input and released with it.
  hb_set_t* unicodes = hb_subset_input_unicode_set(input.get());
  for (char32_t c : chars) hb_set_add(unicodes, c);
  // Browsers draw unhinted outlines at any scale; the default layout features stay.
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING);
  HbPtr<hb_face_t> subset(hb_subset_or_fail(face.get(), input.get()));
  if (!subset) return std::nullopt;
  HbPtr<hb_blob_t> file(hb_face_reference_blob(subset.get()));
  unsigned length = 0;
  const char* data = hb_blob_get_data(file.get(), &length);
  if (length == 0) return std::nullopt;
  // Copied out because the result's blob is released at return.
  return std::vector<uint8_t>(data, data + length);
}

}  // namespace cv::svg
