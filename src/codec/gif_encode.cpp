/*
 * Writes an animated GIF into memory through the GIF library's output callback, which appends to a
 * Sink owned by the writer. The constructor opens the encoder and writes the logical screen;
 * write_loop_forever and write_frame then append to the stream, and finish closes it and moves the
 * bytes out. Library error codes become text, and any write failure turns into an out-of-memory
 * failure when the sink could not grow, since the encoder sees that only as a failed write.
 */
#include "codec/gif_encode.h"

#include <gif_lib.h>

#include <new>
#include <utility>

namespace cv::codec {

namespace {

// The callback must not throw into the C encoder, so a failed allocation is recorded in the sink
// and reported as a short write.
int append_to_sink(GifFileType* gif, const GifByteType* data, int len) {
  auto* sink = static_cast<GifWriter::Sink*>(gif->UserData);
  try {
    sink->bytes.insert(sink->bytes.end(), data, data + len);
  } catch (const std::bad_alloc&) {
    sink->out_of_memory = true;
    return 0;  // the encoder reports a write failure
  }
  return len;
}

std::string gif_error(int code) {
  const char* text = GifErrorString(code);
  // A code the library has no text for falls back to its number.
  return text ? text : "unknown GIF error " + std::to_string(code);
}

// Palettes in the file hold a power of two of entries, at least two; the rest are black.
int padded_palette_size(size_t colours) {
  // Example: 5 colours go 2, 4, 8, giving 8; 0 or 1 colour still gives 2.
  int size = 2;
  while (size_t(size) < colours) size *= 2;
  return size;
}

}  // namespace

GifWriter::GifWriter(uint16_t width, uint16_t height) {
  int error = 0;
  gif_ = EGifOpen(&sink_, append_to_sink, &error);
  // gif_ stays null here, so the destructor closes nothing.
  if (!gif_) {
    open_status_ =
        write_failure(FailureKind::Internal, "GIF header write failed: ", gif_error(error));
    return;
  }
  // Marks the stream as GIF89a, which the graphic control and application extensions require.
  EGifSetGifVersion(gif_, true);
  // 8 bits of colour resolution, background index 0, no global palette (every frame has its own).
  if (auto e = error_text(EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr))) {
    open_status_ = write_failure(FailureKind::Internal, "GIF header write failed: ", *e);
  }
}

GifWriter::~GifWriter() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

std::optional<std::string> GifWriter::error_text(int status) {
  if (status != GIF_ERROR) return std::nullopt;
  return gif_error(gif_->Error);
}

Failure GifWriter::write_failure(FailureKind kind, const std::string& what,
                                 const std::string& text) const {
  if (sink_.out_of_memory) return memory_error("out of memory");
  return {kind, what + text};
}

Status GifWriter::write_loop_forever() {
  if (auto e = put_loop_extension()) {
    return write_failure(FailureKind::Value, "GIF repeat write failed: ", *e);
  }
  return {};
}

Status GifWriter::write_frame(GifFrame& frame) {
  if (auto e = put_frame(frame)) {
    return write_failure(FailureKind::Value, "GIF frame write failed: ", *e);
  }
  return {};
}

std::optional<std::string> GifWriter::put_loop_extension() {
  // The NETSCAPE2.0 application extension: sub-block id 1, then the loop count (0: forever).
  static const char kApplication[] = "NETSCAPE2.0";
  static const GifByteType kLoop[] = {1, 0, 0};
  if (auto e = error_text(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE))) return e;
  // 11 is the length of "NETSCAPE2.0" without its terminator.
  if (auto e = error_text(EGifPutExtensionBlock(gif_, 11, kApplication))) return e;
  if (auto e = error_text(EGifPutExtensionBlock(gif_, 3, kLoop))) return e;
  return error_text(EGifPutExtensionTrailer(gif_));
}

std::optional<std::string> GifWriter::put_frame(GifFrame& frame) {
  GraphicsControlBlock control{};
  control.DisposalMode = frame.disposal;
  control.UserInputFlag = false;
  control.DelayTime = frame.delay_cs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  // Packs the delay, disposal and transparency into the extension bytes, returning how many were
  // written.
  size_t len = EGifGCBToExtension(&control, extension);
  if (auto e = error_text(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(len), extension))) {
    return e;
  }

  // Example: 200 colours give a 256-entry map, the 56 extra entries left black.
  std::vector<GifColorType> colours(size_t(padded_palette_size(frame.palette.size())));
  for (size_t i = 0; i < frame.palette.size(); ++i) {
    colours[i] = {frame.palette[i][0], frame.palette[i][1], frame.palette[i][2]};
  }
  ColorMapObject* palette = GifMakeMapObject(int(colours.size()), colours.data());
  if (!palette) return gif_error(E_GIF_ERR_NOT_ENOUGH_MEM);
  // One image at the origin, the full frame size, not interlaced, with its own palette.
  int status = EGifPutImageDesc(gif_, 0, 0, frame.width, frame.height, false, palette);
  GifFreeMapObject(palette);  // the encoder keeps its own copy
  if (auto e = error_text(status)) return e;
  // Row y starts at index y * width, so indices must hold width * height entries.
  for (size_t y = 0; y < frame.height; ++y) {
    GifPixelType* row = frame.indices.data() + y * frame.width;
    if (auto e = error_text(EGifPutLine(gif_, row, frame.width))) return e;
  }
  return std::nullopt;
}

Result<Bytes> GifWriter::finish() {
  int error = 0;
  // Clearing gif_ first keeps the destructor from closing the stream a second time.
  GifFileType* gif = std::exchange(gif_, nullptr);
  // The encoder does not report a failed trailer write; the sink does.
  bool closed = EGifCloseFile(gif, &error) != GIF_ERROR;
  // Checked before the close result, because a failed append shows up as a write error.
  if (sink_.out_of_memory) return memory_error("out of memory");
  if (!closed) return internal_error("GIF trailer write failed: " + gif_error(error));
  return std::move(sink_.bytes);
}

}  // namespace cv::codec
