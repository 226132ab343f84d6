// PNG and APNG byte streams: chunk layout around the compressed frames.
#include "codec/png_encode.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/checked.h"
#include "parallel/parallel.h"

namespace cv::codec {

namespace {

// The eight fixed bytes that open every PNG file; start_file copies them in before any chunk.
constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// PNG stores every multi-byte integer most significant byte first.
void put_be32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}
void put_be16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }

// A file buffer with room for `capacity` bytes, holding the signature.
Bytes start_file(size_t capacity) {
  Bytes out;
  // Reserving the caller's estimate up front lets the chunks appended later usually fit without
  // reallocating the buffer.
  out.reserve(capacity);
  out.resize(sizeof kSignature);
  std::memcpy(out.data(), kSignature, sizeof kSignature);
  return out;
}

void write_iend(Bytes& out) { write_chunk(out, "IEND", nullptr, 0); }

void write_actl(Bytes& out, uint32_t frames, bool infinite) {
  uint8_t data[8];
  put_be32(data, frames);
  put_be32(data + 4, infinite ? 0 : 1);  // plays: 0 loops forever
  write_chunk(out, "acTL", data, sizeof data);
}

// fdAT: the sequence number, then the frame's zlib stream.
void write_fdat(Bytes& out, uint32_t sequence, const Bytes& stream) {
  uint8_t length[4], type[4] = {'f', 'd', 'A', 'T'}, seq[4], crc[4];
  // The length field counts the sequence number and the stream, not the type or the CRC. The CRC
  // covers the type, the sequence number and the stream, but not the length. This matches
  // write_chunk's layout without first copying the stream into a buffer behind the sequence
  // number.
  put_be32(length, uint32_t(stream.size() + 4));
  put_be32(seq, sequence);
  uLong c = crc32(0, type, 4);
  c = crc32(c, seq, 4);
  c = crc32_z(c, stream.data(), stream.size());
  put_be32(crc, uint32_t(c));
  for (const uint8_t* part : {length, type, seq}) out.insert(out.end(), part, part + 4);
  out.insert(out.end(), stream.begin(), stream.end());
  out.insert(out.end(), crc, crc + 4);
}

}  // namespace

uint32_t pixels_per_metre(double dpi) {
  // Divides by the metres in an inch; for example 72 dpi gives 72 / 0.0254 = 2834.6, which rounds
  // to 2835.
  double v = std::round(dpi / 0.0254);  // halves away from zero
  // Written as a negated comparison so that NaN fails it too; NaN, zero and negative dpi all give
  // 0.
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return uint32_t(v);
}

void write_chunk(Bytes& out, const char type[4], const uint8_t* data, size_t len) {
  uint8_t head[8];
  put_be32(head, uint32_t(len));
  std::memcpy(head + 4, type, 4);
  out.insert(out.end(), head, head + 8);
  // With len 0 (IEND) nothing is copied, so `data` may be null.
  if (len > 0) out.insert(out.end(), data, data + len);
  // The CRC covers the type and the data, never the length field.
  uLong c = crc32(0, head + 4, 4);
  if (len > 0) c = crc32_z(c, data, len);
  uint8_t crc[4];
  put_be32(crc, uint32_t(c));
  out.insert(out.end(), crc, crc + 4);
}

void write_ihdr(Bytes& out, uint32_t width, uint32_t height) {
  uint8_t data[13];
  put_be32(data, width);
  put_be32(data + 4, height);
  data[8] = 8;   // bit depth
  data[9] = 6;   // colour type: RGBA
  data[10] = 0;  // compression
  data[11] = 0;  // filter method
  data[12] = 0;  // no interlace
  write_chunk(out, "IHDR", data, sizeof data);
}

void write_phys(Bytes& out, uint32_t ppm) {
  uint8_t data[9];
  put_be32(data, ppm);
  put_be32(data + 4, ppm);
  data[8] = 1;  // unit: metre
  write_chunk(out, "pHYs", data, sizeof data);
}

void write_fctl(Bytes& out, uint32_t sequence, uint32_t width, uint32_t height, uint16_t delay_num,
                uint16_t delay_den) {
  // Zero-initialised, so the x and y offsets and the dispose and blend bytes (24 and 25) need no
  // writes.
  uint8_t data[26] = {};
  put_be32(data, sequence);
  put_be32(data + 4, width);
  put_be32(data + 8, height);
  // x and y offsets stay 0: every frame covers the canvas.
  put_be16(data + 20, delay_num);
  put_be16(data + 22, delay_den);
  // dispose 0 (none), blend 0 (source)
  write_chunk(out, "fcTL", data, sizeof data);
}

std::optional<std::string> check_frame_len(size_t length, size_t row_bytes, uint32_t width,
                                           uint32_t height, const std::string& label) {
  // checked_mul yields no value when row_bytes x height overflows size_t; the message then reports
  // "more than 2^64".
  const auto expected = checked_mul(row_bytes, height);
  if (expected && length == *expected) return std::nullopt;
  return label + " is " + std::to_string(length) + " bytes, expected " +
         (expected ? std::to_string(*expected) : "more than 2^64") + " for " +
         std::to_string(width) + " x " + std::to_string(height);
}

Result<Bytes> encode_png(const Bytes& pixels, uint32_t width, uint32_t height, double dpi) {
  // Widened before multiplying so that 4 x width cannot wrap in 32 bits.
  size_t row_bytes = size_t(width) * 4;
  if (auto message = check_frame_len(pixels.size(), row_bytes, width, height, "pixel buffer")) {
    return value_error(*message);
  }
  Bytes stream = frame_zlib(pixels.data(), row_bytes, height);
  // The 128 extra bytes hold the signature, IHDR, pHYs, IEND and the IDAT chunk's length, type and
  // CRC.
  Bytes out = start_file(stream.size() + 128);
  write_ihdr(out, width, height);
  write_phys(out, pixels_per_metre(dpi));
  write_chunk(out, "IDAT", stream.data(), stream.size());
  write_iend(out);
  return out;
}

Result<Bytes> encode_apng(const std::vector<Bytes>& frames, uint32_t width, uint32_t height,
                          double dpi, uint16_t delay_num, uint16_t delay_den, bool infinite) {
  uint32_t ppm = pixels_per_metre(dpi);
  size_t row_bytes = size_t(width) * 4;
  // Checked first because the layout below reads streams[0] unconditionally.
  if (frames.empty()) return value_error("an animation needs at least one frame");
  for (size_t k = 0; k < frames.size(); ++k) {
    if (auto message = check_frame_len(frames[k].size(), row_bytes, width, height,
                                       "frame " + std::to_string(k))) {
      return value_error(*message);
    }
  }
  std::vector<Bytes> streams(frames.size());
  // Frames are compressed concurrently, and each frame_zlib also splits its own work across the
  // pool.
  parallel::for_each_index(frames.size(), [&](size_t k) {
    streams[k] = frame_zlib(frames[k].data(), row_bytes, height);
  });

  // About 64 bytes per frame cover its fcTL chunk and the fdAT chunk's length, type, sequence
  // number and CRC.
  size_t total = 128 + 64 * frames.size();
  for (const Bytes& s : streams) total += s.size();
  Bytes out = start_file(total);
  write_ihdr(out, width, height);
  write_phys(out, ppm);
  write_actl(out, uint32_t(frames.size()), infinite);
  // The first frame's control chunk takes sequence 0, and its data goes in IDAT, which carries no
  // sequence number.
  write_fctl(out, 0, width, height, delay_num, delay_den);
  write_chunk(out, "IDAT", streams[0].data(), streams[0].size());
  for (size_t k = 1; k < streams.size(); ++k) {
    // fcTL and fdAT share one sequence counter, so frame k uses 2k - 1 and 2k. For example, frame
    // 1 uses 1 and 2, and frame 2 uses 3 and 4.
    write_fctl(out, uint32_t(2 * k - 1), width, height, delay_num, delay_den);
    write_fdat(out, uint32_t(2 * k), streams[k]);
    // Each compressed stream is released once it is copied, so the frames' streams and the
    // finished file are not all held at full size together.
    Bytes().swap(streams[k]);
  }
  write_iend(out);
  return out;
}

}  // namespace cv::codec
