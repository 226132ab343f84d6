/*
 * Converts premultiplied pixels to straight alpha in parallel tasks of 65536 pixels each.
 */
#include "raster/pixmap.h"

#include <algorithm>

#include "parallel/parallel.h"

namespace cv::raster {

void unpremultiply(Pixmap& pixmap) {
  constexpr size_t kPixelsPerTask = 1 << 16;
  const size_t count = pixmap.data.size() / 4;
  parallel::for_each_index((count + kPixelsPerTask - 1) / kPixelsPerTask, [&](size_t t) {
    uint8_t* p = pixmap.data.data() + t * kPixelsPerTask * 4;
    // The last task takes the remainder: 70000 pixels make two tasks, the second doing 4464.
    const size_t n = std::min(kPixelsPerTask, count - t * kPixelsPerTask);
    for (size_t i = 0; i < n; ++i, p += 4) {
      const uint8_t alpha = p[3];
      if (alpha == 255) continue;
      if (alpha == 0) {
        p[0] = p[1] = p[2] = 0;
        continue;
      }
      const double a = alpha / 255.0;
      for (int c = 0; c < 3; ++c) {
        // The added 0.5 makes the cast round: colour 64 at alpha 128 gives 128.
        double v = p[c] / a + 0.5;
        p[c] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));  // truncates
      }
    }
  });
}

}  // namespace cv::raster
