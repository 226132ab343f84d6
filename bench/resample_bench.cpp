// Times area-averaging resampling of an RGBA image; prints the best time in milliseconds.
// Usage: resample_bench SRC_W SRC_H DST_W DST_H REPEATS
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/scene.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  uint32_t sw = std::atoi(argv[1]), sh = std::atoi(argv[2]), dw = std::atoi(argv[3]),
           dh = std::atoi(argv[4]);
  int repeats = std::atoi(argv[5]);
  cv::Bytes pixels(size_t(sw) * sh * 4);
  std::mt19937 rng(1);
  for (auto& b : pixels) b = uint8_t(rng());
  cv::ImageData image{cv::share_bytes(std::move(pixels)), std::nullopt, sw, sh};
  double best = 1e30;
  for (int r = 0; r < repeats; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    cv::ImageData out = cv::ImageData::resampled_to(image, dw, dh);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (out.rgba->size() != size_t(dw) * dh * 4) return 1;
    best = std::min(best, ms);
  }
  std::printf("%.3f\n", best);
  return 0;
}
