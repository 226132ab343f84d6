// The file layer of a PDF: numbered objects written as they are made, then the cross-reference
// table and trailer. Objects may be reserved first and written later, in any order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "core/scene.h"

namespace cv::pdf {

// "N 0 R", the reference to object N.
std::string pdf_ref(uint32_t id);

// Deflates `data` into a zlib stream (the FlateDecode filter) at level 6.
Bytes flate(const uint8_t* data, size_t size);

class PdfObjectWriter {
 public:
  PdfObjectWriter();

  // A new object number, to be written later with one of the calls below.
  uint32_t reserve();
  // Writes object `id` with the given body ("<< ... >>", "[ ... ]", ...).
  void write(uint32_t id, std::string_view body);
  // Writes object `id` as a stream; `dict` holds the entries besides /Length and /Filter.
  void write_stream(uint32_t id, std::string_view dict, const uint8_t* data, size_t size,
                    bool compress);
  void write_stream(uint32_t id, std::string_view dict, std::string_view data, bool compress) {
    write_stream(id, dict, reinterpret_cast<const uint8_t*>(data.data()), data.size(), compress);
  }

  // The whole file. `info` is 0 when the document has no Info dictionary. Fails when an object
  // was reserved but never written, or written twice.
  Result<Bytes> finish(uint32_t catalog, uint32_t info);

 private:
  void begin_object(uint32_t id);

  Bytes out_;
  std::vector<uint64_t> offsets_;  // offsets_[id - 1]; 0 = not written yet
  Status status_;                  // the first misuse met
};

}  // namespace cv::pdf
