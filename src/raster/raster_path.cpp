/*
 * Maps a scene stroke to rasteriser settings, keeping its dash pattern only when it is usable.
 */
#include "raster/raster_path.h"

#include <cmath>

namespace cv::raster {

StrokeSettings to_raster_stroke(const Stroke& stroke) {
  StrokeSettings s;
  s.width = static_cast<float>(stroke.width);
  s.cap = stroke.cap;
  s.join = stroke.join;
  // {0, 0} sums to 0 and stays solid; odd counts and negative entries also do.
  if (stroke.dash && stroke.dash->size() >= 2 && stroke.dash->size() % 2 == 0) {
    double total = 0;
    bool negative = false;
    for (float v : *stroke.dash) {
      negative |= !(v >= 0);  // NaN counts as invalid too
      total += v;
    }
    if (!negative && std::isfinite(total) && total > 0) s.dash = *stroke.dash;
  }
  return s;
}

}  // namespace cv::raster
