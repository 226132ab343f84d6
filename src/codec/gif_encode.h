// An animated GIF89a written into memory: logical screen, optional looping extension, then frames
// with a graphic control extension and a local palette each.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "codec/gif_frame.h"
#include "core/result.h"
#include "core/scene.h"

struct GifFileType;

namespace cv::codec {

class GifWriter {
 public:
  // Starts the stream (header and logical screen, no global palette). Check open_status() before
  // use.
  GifWriter(uint16_t width, uint16_t height);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // Whether the constructor started the stream (a failure is internal unless memory ran out).
  const Status& open_status() const { return open_status_; }

  Status write_loop_forever();
  Status write_frame(GifFrame& frame);  // the indices are masked in place

  // Writes the trailer and hands over the bytes.
  Result<Bytes> finish();

  // Where the encoder's output goes.
  struct Sink {
    Bytes bytes;
    bool out_of_memory = false;
  };

 private:
  // The encoder's error text for a failed call, nothing for a successful one.
  std::optional<std::string> error_text(int status);
  std::optional<std::string> put_loop_extension();
  std::optional<std::string> put_frame(GifFrame& frame);
  // The failure of a write: out of memory when the output buffer could not grow (the encoder then
  // reports a write error), else `kind` with `what` and the encoder's text.
  Failure write_failure(FailureKind kind, const std::string& what, const std::string& text) const;

  Sink sink_;
  GifFileType* gif_ = nullptr;
  Status open_status_;
};

}  // namespace cv::codec
