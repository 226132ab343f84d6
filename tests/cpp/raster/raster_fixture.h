// Small scenes and pixel helpers for the renderer tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "codec/png_encode.h"
#include "core/scene.h"
#include "raster/pixmap.h"
#include "raster/render.h"

namespace cv::raster::test {

inline Path rect_path(double x0, double y0, double x1, double y1) {
  // Four corners plus a Close, so fills and strokes treat the rectangle as a closed ring.
  return {MoveTo{{x0, y0}}, LineTo{{x1, y0}}, LineTo{{x1, y1}}, LineTo{{x0, y1}}, Close{}};
}

inline Node filled(Path path, Color color) {
  PathNode n;
  n.path = std::move(path);
  n.fill = color;
  return Node(std::move(n));
}

// Builds a stroke-only node; cap and join keep Stroke's defaults.
inline Node stroked(Path path, Color color, double width,
                    std::optional<std::vector<float>> dash = std::nullopt) {
  PathNode n;
  n.path = std::move(path);
  Stroke s;
  s.color = color;
  s.width = width;
  s.dash = std::move(dash);
  n.stroke = s;
  return Node(std::move(n));
}

inline Scene page(double w, double h, std::vector<Node> nodes = {}) {
  Scene s;
  s.width = w, s.height = h;
  s.nodes = std::move(nodes);
  return s;
}

// A pixel value with defaulted equality, plus a printer below so that a failed EXPECT_EQ shows the
// channels as numbers, not characters.
struct Rgba {
  uint8_t r, g, b, a;
  bool operator==(const Rgba&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Rgba& p) {
  return os << "(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}

inline Rgba at(const Pixmap& p, uint32_t x, uint32_t y) {
  // Reads 4 bytes of row-major RGBA at (x, y). The caller must keep x and y inside the pixmap.
  const uint8_t* v = p.data.data() + (size_t(y) * p.width + x) * 4;
  return {v[0], v[1], v[2], v[3]};
}

inline Pixmap render_ok(const Scene& scene, bool transparent = false, double scale = 1.0,
                        Banding banding = Banding::Automatic) {
  auto r = render_pixmap(scene, transparent, scale, banding);
  // A failed render is recorded as a non-fatal test failure with its message and yields an empty
  // pixmap, so the test goes on.
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.failure().message);
  return r.ok() ? std::move(r).value() : Pixmap{};
}

// Largest per-channel difference between two pixmaps of the same size.
inline int max_difference(const Pixmap& a, const Pixmap& b) {
  // 256 exceeds any channel difference, so a size mismatch always fails a tolerance check.
  if (a.width != b.width || a.height != b.height) return 256;
  int worst = 0;
  for (size_t i = 0; i < a.data.size(); ++i)
    worst = std::max(worst, std::abs(a.data[i] - b.data[i]));
  return worst;
}

// Writes the pixmap as a PNG when CV_TEST_PNG_DIR is set, to look at what a test draws.
inline void dump_png(const Pixmap& p, const std::string& name) {
  const char* dir = std::getenv("CV_TEST_PNG_DIR");
  if (!dir) return;
  // A copy is converted to straight alpha for the PNG encoder; if encoding fails, nothing is
  // written.
  Pixmap straight = p;
  unpremultiply(straight);
  auto png = codec::encode_png(straight.data, p.width, p.height, 72);
  if (!png) return;
  std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.value().data()),
             std::streamsize(png.value().size()));
}

}  // namespace cv::raster::test
