#include "raster/animation.h"

#include <cmath>
#include <optional>
#include <string>

#include "codec/codec.h"
#include "parallel/parallel.h"
#include "raster/render.h"

namespace cv::raster {

namespace {

// Every scene on an opaque white page, one task per scene (large frames band inside their task).
// The first failing frame in list order decides the message.
Result<std::vector<Pixmap>> render_frames(const std::vector<const Scene*>& scenes, double scale) {
  if (scenes.empty()) return value_error("animation needs at least one frame");
  std::vector<Pixmap> frames(scenes.size());
  std::vector<Status> statuses(scenes.size());
  parallel::for_each_index(scenes.size(), [&](size_t k) {
    Result<Pixmap> rendered = render_pixmap(*scenes[k], false, scale);
    if (rendered.ok()) {
      frames[k] = std::move(rendered.value());
    } else {
      statuses[k] = rendered.failure();
    }
  });
  for (const Status& status : statuses) {
    if (!status) return status.failure();
  }
  return frames;
}

Status check_common_size(const std::vector<Pixmap>& frames) {
  const uint32_t w0 = frames[0].width, h0 = frames[0].height;
  for (size_t k = 0; k < frames.size(); ++k) {
    if (frames[k].width != w0 || frames[k].height != h0) {
      return value_error("every animation frame must be " + std::to_string(w0) + " x " +
                         std::to_string(h0) + " px, got " + std::to_string(frames[k].width) +
                         " x " + std::to_string(frames[k].height) + " at frame " +
                         std::to_string(k));
    }
  }
  return {};
}

Failure gif_size_error(uint32_t w0, uint32_t h0) {
  const std::string side = std::to_string(kGifMaxSide);
  return value_error("a GIF frame can be at most " + side + " x " + side +
                     " px; this animation is " + std::to_string(w0) + " x " + std::to_string(h0) +
                     ". Reduce the figure size or the dpi, or save an APNG (`.png`), which has "
                     "no such limit.");
}

}  // namespace

Result<Bytes> render_gif(const std::vector<const Scene*>& scenes, double scale, uint16_t delay_cs,
                         bool infinite) {
  // Frame 0's size is known before anything is drawn: a frame too large for the format fails
  // at once, not after every frame was rendered.
  if (!scenes.empty()) {
    const auto [w0, h0] = page_pixels(*scenes[0], scale);
    if (w0 > kGifMaxSide || h0 > kGifMaxSide) return gif_size_error(w0, h0);
  }
  Result<std::vector<Pixmap>> rendered = render_frames(scenes, scale);
  if (!rendered.ok()) return rendered.failure();
  std::vector<Pixmap>& frames = rendered.value();
  const uint32_t w0 = frames[0].width, h0 = frames[0].height;
  if (Status same = check_common_size(frames); !same) return same.failure();

  // Quantisation is the costly step: one task per frame, each freeing its pixels when done.
  std::vector<codec::GifFrame> gif_frames(frames.size());
  parallel::for_each_index(frames.size(), [&](size_t k) {
    gif_frames[k] =
        codec::build_gif_frame(frames[k].data.data(), uint16_t(w0), uint16_t(h0), kGifSampleFactor);
    gif_frames[k].delay_cs = delay_cs;
    gif_frames[k].disposal = 1;
    frames[k].data = Bytes();
  });

  codec::GifWriter writer{uint16_t(w0), uint16_t(h0)};
  // Only a full memory can stop the header of an in-memory stream.
  if (!writer.open_status()) return writer.open_status().failure();
  if (infinite) {
    if (Status looped = writer.write_loop_forever(); !looped) return looped.failure();
  }
  for (codec::GifFrame& frame : gif_frames) {
    if (Status written = writer.write_frame(frame); !written) return written.failure();
    frame = codec::GifFrame();
  }
  return writer.finish();
}

Result<Bytes> render_apng(const std::vector<const Scene*>& scenes, double dpi, uint16_t delay_num,
                          uint16_t delay_den, bool infinite) {
  const double effective = std::isfinite(dpi) && dpi > 0 ? dpi : 72.0;
  Result<std::vector<Pixmap>> rendered = render_frames(scenes, effective / 72.0);
  if (!rendered.ok()) return rendered.failure();
  std::vector<Pixmap>& frames = rendered.value();
  if (Status same = check_common_size(frames); !same) return same.failure();
  // Opaque frames: premultiplied and straight alpha bytes agree.
  const uint32_t w0 = frames[0].width, h0 = frames[0].height;
  std::vector<Bytes> pixels;
  pixels.reserve(frames.size());
  for (Pixmap& frame : frames) pixels.push_back(std::move(frame.data));
  return codec::encode_apng(pixels, w0, h0, effective, delay_num, delay_den, infinite);
}

}  // namespace cv::raster
