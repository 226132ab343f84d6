/*
 * Accumulates the whole file in one byte buffer. reserve hands out object numbers from 1, and
 * begin_object records each object's byte offset as it is appended. finish appends the
 * cross-reference table built from those offsets, then the trailer, and moves the buffer out.
 */
#include "pdf/object_writer.h"

#include <zlib.h>

#include <cstdio>

namespace cv::pdf {

std::string pdf_ref(uint32_t id) { return std::to_string(id) + " 0 R"; }

Bytes flate(const uint8_t* data, size_t size) {
  // compressBound is zlib's worst-case size; out is then trimmed to the length compress2 reports.
  uLongf bound = compressBound(uLong(size));
  Bytes out(bound);
  if (compress2(out.data(), &bound, data, uLong(size), 6) != Z_OK) {
    throw std::bad_alloc();  // zlib fails only for lack of memory with these arguments
  }
  out.resize(bound);
  return out;
}

namespace {
void append(Bytes& out, std::string_view s) { out.insert(out.end(), s.begin(), s.end()); }
}  // namespace

PdfObjectWriter::PdfObjectWriter() {
  // The binary comment tells transfer tools that the file holds 8-bit data.
  append(out_, "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

uint32_t PdfObjectWriter::reserve() {
  // The header occupies offset 0, so no object can start there, and 0 can mark an unwritten slot.
  offsets_.push_back(0);
  return uint32_t(offsets_.size());
}

void PdfObjectWriter::begin_object(uint32_t id) {
  if (id == 0 || id > offsets_.size())
    fail_internal("PDF object " + std::to_string(id) + " was never reserved");
  // A second write is recorded as the first misuse but is still appended, and its offset replaces
  // the earlier one.
  if (offsets_[id - 1] != 0 && status_) {
    status_ = value_error("object " + std::to_string(id) + " written twice");
  }
  offsets_[id - 1] = out_.size();
  append(out_, std::to_string(id) + " 0 obj\n");
}

void PdfObjectWriter::write(uint32_t id, std::string_view body) {
  begin_object(id);
  append(out_, body);
  append(out_, "\nendobj\n");
}

void PdfObjectWriter::write_stream(uint32_t id, std::string_view dict, const uint8_t* data,
                                   size_t size, bool compress) {
  Bytes packed;
  if (compress) {
    packed = flate(data, size);
    data = packed.data(), size = packed.size();
  }
  begin_object(id);
  append(out_, "<<");
  append(out_, dict);
  // /Length counts the bytes as stored, which is the compressed size when compress is set.
  append(out_, compress ? " /Filter /FlateDecode /Length " : " /Length ");
  append(out_, std::to_string(size));
  append(out_, ">>\nstream\n");
  out_.insert(out_.end(), data, data + size);
  append(out_, "\nendstream\nendobj\n");
}

Result<Bytes> PdfObjectWriter::finish(uint32_t catalog, uint32_t info) {
  if (!status_) return status_.failure();
  for (size_t i = 0; i < offsets_.size(); ++i) {
    if (offsets_[i] == 0)
      return value_error("object " + std::to_string(i + 1) + " was never written");
  }
  const size_t xref = out_.size();
  append(out_, "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
  char entry[24];
  for (uint64_t offset : offsets_) {
    // Each entry is exactly 20 bytes: a ten-digit offset, a five-digit generation, n, a space and
    // a newline. entry has room for these and the terminator.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offset));
    append(out_, entry);
  }
  std::string trailer =
      "trailer\n<</Size " + std::to_string(offsets_.size() + 1) + " /Root " + pdf_ref(catalog);
  if (info != 0) trailer += " /Info " + pdf_ref(info);
  trailer += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  append(out_, trailer);
  // The buffer is moved out, so the writer holds nothing afterwards.
  return std::move(out_);
}

}  // namespace cv::pdf
