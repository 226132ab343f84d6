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
  // Starts the stream (header and logical screen, no global palette). Check failed() before use.
  GifWriter(uint16_t width, uint16_t height);
  ~GifWriter();
  GifWriter(const GifWriter&) = delete;
  GifWriter& operator=(const GifWriter&) = delete;

  // The encoder's text for a failure of the constructor, if any.
  const std::optional<std::string>& open_error() const { return open_error_; }

  // Each returns the encoder's error text on failure.
  std::optional<std::string> write_loop_forever();
  std::optional<std::string> write_frame(GifFrame& frame);  // the indices are masked in place

  // Writes the trailer and hands over the bytes.
  Result<Bytes> finish();

  // True when the output buffer could not grow; the writes then fail with a write error.
  bool out_of_memory() const { return sink_.out_of_memory; }

  // Where the encoder's output goes.
  struct Sink {
    Bytes bytes;
    bool out_of_memory = false;
  };

 private:
  std::optional<std::string> error_text(int status);

  Sink sink_;
  GifFileType* gif_ = nullptr;
  std::optional<std::string> open_error_;
};

}  // namespace cv::codec
