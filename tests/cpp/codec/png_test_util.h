// Readers for the writer's output: chunks and the zlib stream, decoded with zlib directly.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/scene.h"

namespace cv::test {

struct Chunk {
  std::string type;
  Bytes data;
  bool crc_ok = false;
};

inline uint32_t be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Splits a PNG after its signature; an empty list when the signature or a length is wrong.
inline std::vector<Chunk> read_chunks(const Bytes& png) {
  static const uint8_t sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  std::vector<Chunk> chunks;
  if (png.size() < 8 || !std::equal(sig, sig + 8, png.begin())) return {};
  size_t at = 8;
  while (at + 12 <= png.size()) {
    uint32_t len = be32(&png[at]);
    if (at + 12 + len > png.size()) return {};
    Chunk c;
    c.type.assign(png.begin() + at + 4, png.begin() + at + 8);
    c.data.assign(png.begin() + at + 8, png.begin() + at + 8 + len);
    uint32_t crc = uint32_t(crc32(0, &png[at + 4], 4 + len));
    c.crc_ok = crc == be32(&png[at + 8 + len]);
    chunks.push_back(std::move(c));
    at += 12 + len;
  }
  if (at != png.size()) return {};
  return chunks;
}

inline std::vector<std::string> chunk_types(const std::vector<Chunk>& chunks) {
  std::vector<std::string> types;
  for (const Chunk& c : chunks) types.push_back(c.type);
  return types;
}

// Inflates a whole zlib stream, which also verifies its Adler-32; false on any error or on data
// after the final block.
inline bool inflate_zlib(const Bytes& stream, Bytes& out, size_t expected) {
  out.assign(expected + 1, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  int status = inflate(&z, Z_FINISH);
  bool ok = status == Z_STREAM_END && z.avail_in == 0;
  out.resize(z.total_out);
  inflateEnd(&z);
  return ok;
}

// Deflate block boundaries of a zlib stream: at each, the compressed bytes consumed (from the
// stream start) and the bytes inflated so far.
struct BlockStart {
  size_t in = 0, out = 0;
};

inline std::vector<BlockStart> block_starts(const Bytes& stream, size_t expected) {
  std::vector<BlockStart> starts;
  Bytes out(expected + 1);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return starts;
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = uInt(stream.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  while (inflate(&z, Z_BLOCK) == Z_OK) {
    if (z.data_type & 128) starts.push_back({size_t(z.total_in), size_t(z.total_out)});
  }
  inflateEnd(&z);
  return starts;
}

// True when the four compressed bytes before `in` are a sync-flush marker (empty stored block).
inline bool sync_marker_before(const Bytes& stream, size_t in) {
  return in >= 4 && stream[in - 4] == 0 && stream[in - 3] == 0 && stream[in - 2] == 0xFF &&
         stream[in - 1] == 0xFF;
}

}  // namespace cv::test
