// Arbitrary image sizes and buffers through resampling, colormapped images, PNG and APNG encoding
// (the PNG decoded back with zlib must give the pixels it was given) and animated GIF and APNG
// export of scenes holding the images. Input: sizes, flags, numbers, then pixel bytes.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/image.h"
#include "core/result.h"
#include "core/scene_build.h"
#include "input.h"
#include "codec/codec.h"
#include "raster/raster.h"

namespace {

using namespace cv;
using namespace cv::codec;
using namespace cv::raster;

// Sides of images and resampling targets: small, so each run is quick; the refusals of sizes
// past any buffer are reached through mismatched lengths instead.
constexpr uint32_t kMaxSide = 64;

[[noreturn]] void finding(const char* what) {
  fprintf(stderr, "fuzz_images: %s\n", what);
  abort();
}

uint32_t read_be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The RGBA8 pixels of a non-interlaced 8-bit RGBA PNG: chunks walked with their CRCs checked,
// IDAT inflated, rows unfiltered.
Bytes decode_png(const Bytes& png, uint32_t& width, uint32_t& height) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) finding("bad signature");
  Bytes idat;
  bool ended = false;
  for (size_t at = 8; at < png.size();) {
    if (png.size() - at < 12) finding("truncated chunk");
    uint32_t len = read_be32(&png[at]);
    if (png.size() - at - 12 < len) finding("chunk past the end");
    const uint8_t* type = &png[at + 4];
    const uint8_t* body = type + 4;
    uLong crc = crc32(crc32(0, nullptr, 0), type, len + 4);
    if (crc != read_be32(body + len)) finding("chunk CRC");
    if (std::memcmp(type, "IHDR", 4) == 0) {
      width = read_be32(body), height = read_be32(body + 4);
      if (body[8] != 8 || body[9] != 6 || body[12] != 0) finding("IHDR not 8-bit RGBA");
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      idat.insert(idat.end(), body, body + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    }
    at += 12 + size_t(len);
  }
  if (!ended) finding("no IEND");
  size_t row = size_t(width) * 4;
  Bytes filtered(height * (row + 1));
  uLongf out_len = filtered.size();
  if (uncompress(filtered.data(), &out_len, idat.data(), idat.size()) != Z_OK ||
      out_len != filtered.size()) {
    finding("IDAT does not inflate to the image size");
  }
  Bytes pixels(height * row);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* f = &filtered[y * (row + 1)];
    uint8_t* out = &pixels[y * row];
    const uint8_t* up = y ? out - row : nullptr;
    for (size_t i = 0; i < row; ++i) {
      int a = i >= 4 ? out[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
      int pred = 0;
      switch (f[0]) {
        case 0: pred = 0; break;
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        case 4: pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; break;
        default: finding("unknown filter type");
      }
      out[i] = uint8_t(f[1 + i] + pred);
    }
  }
  return pixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  uint8_t flags = in.u8();
  uint32_t w = in.u8() % (kMaxSide + 1), h = in.u8() % (kMaxSide + 1);
  uint32_t tw = in.u8() % (kMaxSide + 1), th = in.u8() % (kMaxSide + 1);
  double dpi = in.number();
  double vmin = in.number(), vmax = in.number();
  static const char* const kNorms[] = {"linear", "log", "symlog", "logit"};
  std::string norm = in.option(kNorms);
  DestRect rect{in.number(), in.number(), in.number(), in.number()};
  size_t need = size_t(w) * h * 4;
  // Usually exactly the pixels the size needs; sometimes fewer or more.
  size_t len = flags & 1 ? in.count(need + 64) : need;
  Bytes rgba = in.bytes(len);
  rgba.resize(len, 0x80);

  try {
    ImageNode plain = make_image_node(rgba, w, h, rect, flags & 2, flags & 4);
    (void)ImageData::resampled_to(plain.image, tw, th);

    std::vector<double> values(size_t(w) * h);
    for (size_t i = 0; i < values.size(); ++i) values[i] = in.empty() ? double(i) : in.number();
    if (flags & 8 && !values.empty()) values.pop_back();
    Bytes lut = in.bytes(flags & 16 ? in.count(1100) : 1024);
    lut.resize(flags & 16 ? lut.size() : 1024);
    ColormappedImage source{values.data(), values.size(), w, h, vmin, vmax, norm, bool(flags & 32),
                            bool(flags & 64)};
    ImageNode mapped = make_colormapped_image_node(source, lut, rect);
    (void)ImageData::resampled_to(mapped.image, tw, th);

    auto png = encode_png(rgba, w, h, dpi);
    if (png.ok() != (len == need)) finding("PNG refusal does not follow the buffer length");
    // A PNG has at least one pixel; the renderers never make empty images.
    if (png.ok() && w && h) {
      uint32_t dw = 0, dh = 0;
      if (decode_png(*png, dw, dh) != rgba || dw != w || dh != h) finding("PNG round trip");
    }
    std::vector<Bytes> frames{rgba, Bytes(need, 0), rgba};
    auto apng = encode_apng(frames, w, h, dpi, in.u16(), in.u16(), flags & 128);
    if (apng.ok() && w && h) {
      uint32_t dw = 0, dh = 0;
      if (decode_png(*apng, dw, dh) != rgba) finding("APNG default image");
    }

    // The images as frames of an animation, both formats.
    Scene one, two;
    one.width = two.width = 1 + in.u8() % 48;
    one.height = two.height = 1 + in.u8() % 48;
    one.nodes.push_back(Node(plain));
    two.nodes.push_back(Node(mapped));
    std::vector<const Scene*> scenes{&one, &two};
    double scale = (in.u8() % 32) / 8.0;
    (void)render_gif(scenes, scale, in.u16(), flags & 128);
    (void)render_apng(scenes, scale * 72, 1, 10, flags & 128);
  } catch (const InternalFailure&) {
    // A too-short value list or table: the entry point raises it, nothing is built.
  }
  return 0;
}
