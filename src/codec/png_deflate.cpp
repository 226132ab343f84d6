// Piecewise deflate: independent raw-deflate pieces stitched into one zlib stream.
#include <zlib.h>

#include <algorithm>
#include <memory>

#include "codec/png_encode.h"
#include "parallel/parallel.h"

namespace cv::codec {

namespace {

struct CompressedPiece {
  Bytes data;
  uLong adler = 1;
  size_t length = 0;  // uncompressed
};

[[noreturn]] void deflate_failed() { fail_internal("deflate of an in-memory buffer cannot fail"); }

// The deflate window: how far back a match may reach.
constexpr size_t kWindow = size_t(1) << 15;

// A fresh level-6 raw-deflate compressor per piece, primed with the window of data before the
// piece (`history` bytes, none for the first piece): matches may reach back across the boundary,
// which the decoder of the joined stream has already seen. All but the last piece end with a sync
// flush (byte-aligned, no final block), so the concatenation is one deflate stream whose only
// final block is the last piece's.
CompressedPiece compress_piece(const uint8_t* data, size_t length, size_t history, bool last) {
  CompressedPiece piece;
  piece.length = length;
  piece.adler = adler32(1, data, uInt(length));
  z_stream z{};
  // Window bits -15: raw deflate with a 32 KiB window. Memory level 9 (the largest match hash)
  // gives slightly smaller files than the default 8 at the same speed. Filtered scanlines are
  // mostly small residuals, which the filtered strategy codes better than short matches would
  // (some 6 % smaller on noisy images, no slower).
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 9, Z_FILTERED) != Z_OK) deflate_failed();
  if (history > 0 && deflateSetDictionary(&z, data - history, uInt(history)) != Z_OK) {
    deflateEnd(&z);
    deflate_failed();
  }
  // The bound covers a finished stream; a sync flush adds at most an empty stored block.
  piece.data.resize(deflateBound(&z, uLong(length)) + 16);
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(length);
  z.next_out = piece.data.data();
  z.avail_out = uInt(piece.data.size());
  int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
  bool done =
      last ? status == Z_STREAM_END : (status == Z_OK && z.avail_in == 0 && z.avail_out > 0);
  piece.data.resize(piece.data.size() - z.avail_out);
  deflateEnd(&z);
  if (!done) deflate_failed();
  return piece;
}

void put_be32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

}  // namespace

Bytes deflate_parallel(const uint8_t* data, size_t size) {
  size_t count = std::max<size_t>(1, (size + kDeflatePiece - 1) / kDeflatePiece);
  std::vector<CompressedPiece> pieces(count);
  parallel::for_each_index(count, [&](size_t i) {
    size_t begin = i * kDeflatePiece;
    size_t length = std::min(kDeflatePiece, size - begin);
    pieces[i] = compress_piece(data + begin, length, std::min(begin, kWindow), i + 1 == count);
  });

  size_t total = 6;
  for (const CompressedPiece& p : pieces) total += p.data.size();
  Bytes out;
  out.reserve(total);
  out.push_back(0x78);  // deflate, 32 KiB window
  out.push_back(0x9C);  // default compression, header check bits
  uLong adler = 1;
  for (CompressedPiece& p : pieces) {
    out.insert(out.end(), p.data.begin(), p.data.end());
    adler = adler32_combine(adler, p.adler, z_off_t(p.length));
    Bytes().swap(p.data);
  }
  put_be32(out, uint32_t(adler));
  return out;
}

Bytes deflate_parallel(const Bytes& filtered) {
  return deflate_parallel(filtered.data(), filtered.size());
}

Bytes frame_zlib(const uint8_t* pixels, size_t row_bytes, size_t height) {
  // Every byte is written by the filter, so the buffer skips zero-filling (a serial pass over
  // the whole image otherwise).
  size_t size = height * (row_bytes + 1);
  std::unique_ptr<uint8_t[]> filtered(new uint8_t[size]);
  filter_scanlines_into(pixels, row_bytes, height, filtered.get());
  return deflate_parallel(filtered.get(), size);
}

}  // namespace cv::codec
