// Scene -> premultiplied RGBA pixmap, drawn in parallel bands.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "core/scene.h"
#include "raster/pixmap.h"

namespace cv::raster {

// The page's size in device pixels at `scale` (a non-finite or non-positive scale counts as 1).
struct PagePixels {
  uint32_t width, height;
};
PagePixels page_pixels(const Scene& scene, double scale);

// `scale` is device pixels per point; the error is the message of the size limits.
Result<Pixmap> render_pixmap(const Scene& scene, bool transparent, double scale);

// How the page is cut into bands: Automatic follows the size and work thresholds; Single draws
// the whole page as one band without a render cache (for comparisons and benchmarks).
enum class Banding { Automatic, Single };
Result<Pixmap> render_pixmap(const Scene& scene, bool transparent, double scale, Banding banding);

// Rows per band and band count for a page of the given pixel size and work estimate.
struct BandPlan {
  uint32_t rows_per_band = 0;
  uint32_t bands = 1;
  bool cached = false;  // banded renders prepare a render cache first
};
BandPlan plan_bands(uint32_t width_px, uint32_t height_px, uint64_t work);

// Work estimate of a node list under `t`, used to decide on banding.
uint64_t scene_work(const std::vector<Node>& nodes, const Affine& t);

}  // namespace cv::raster
