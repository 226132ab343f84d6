// Times the PNG writer on a raw straight-alpha RGBA file; writes the PNG and prints the best time
// in milliseconds.
// Usage: png_bench RAW_RGBA WIDTH HEIGHT OUT_PNG REPEATS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "codec/png_encode.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  cv::Bytes pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint32_t width = uint32_t(std::atoi(argv[2])), height = uint32_t(std::atoi(argv[3]));
  int repeats = std::atoi(argv[5]);
  double best = 1e30;
  cv::Bytes png;
  for (int r = 0; r < repeats; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    cv::Result<cv::Bytes> encoded = cv::codec::encode_png(pixels, width, height, 72.0);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!encoded.ok()) {
      std::fprintf(stderr, "%s\n", encoded.failure().message.c_str());
      return 1;
    }
    png = std::move(encoded.value());
    best = std::min(best, ms);
  }
  std::ofstream(argv[4], std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::printf("%.3f\n", best);
  return 0;
}
