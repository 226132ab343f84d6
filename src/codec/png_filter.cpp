// Per-row filter choice: all five PNG filters, cheapest by the sum of absolute signed bytes.
//
// Rows are scored 16 bytes at a time with SSE2 (part of every x86-64 processor): one pass computes
// the five candidates' costs without storing them, a second writes the winner. The scalar
// apply_filter is the reference and handles the bytes of a row that do not fill a vector.
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "codec/png_encode.h"
#include "parallel/parallel.h"

namespace cv::codec {

namespace {

constexpr size_t kPixelBytes = 4;
constexpr size_t kVector = 16;
constexpr int kFilters = 5;

inline uint8_t paeth_predictor(int left, int up, int up_left) {
  int p = left + up - up_left;
  int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - up_left);
  if (pa <= pb && pa <= pc) return uint8_t(left);
  if (pb <= pc) return uint8_t(up);
  return uint8_t(up_left);
}

inline uint8_t filtered_byte(PngFilter type, const uint8_t* row, const uint8_t* prior, size_t i) {
  int left = i >= kPixelBytes ? row[i - kPixelBytes] : 0;
  int up_left = i >= kPixelBytes ? prior[i - kPixelBytes] : 0;
  switch (type) {
    case PngFilter::None:
      return row[i];
    case PngFilter::Sub:
      return uint8_t(row[i] - left);
    case PngFilter::Up:
      return uint8_t(row[i] - prior[i]);
    case PngFilter::Average:
      return uint8_t(row[i] - ((left + prior[i]) >> 1));
    case PngFilter::Paeth:
      return uint8_t(row[i] - paeth_predictor(left, prior[i], up_left));
  }
  return row[i];
}

// The 16 bytes at `p`, or the 16 bytes at p - 4 (the left neighbours) with zeros before the row.
inline __m128i load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline __m128i load_left(const uint8_t* row, size_t i) {
  return i == 0 ? _mm_slli_si128(load(row), kPixelBytes) : load(row + i - kPixelBytes);
}

// Paeth predictions for 8 bytes widened to 16 bits.
inline __m128i paeth16(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
  __m128i pa = abs16(_mm_sub_epi16(b, c));                                      // |p - a|
  __m128i pb = abs16(_mm_sub_epi16(a, c));                                      // |p - b|
  __m128i pc = abs16(_mm_sub_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, c)));  // |p - c|
  // a when pa <= pb and pa <= pc; else b when pb <= pc; else c.
  __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  __m128i not_b = _mm_cmpgt_epi16(pb, pc);
  __m128i b_or_c = _mm_or_si128(_mm_and_si128(not_b, c), _mm_andnot_si128(not_b, b));
  return _mm_or_si128(_mm_and_si128(not_a, b_or_c), _mm_andnot_si128(not_a, a));
}

// The neighbours of the 16 bytes of a row at offset i: the bytes themselves (x), left (a),
// up (b) and upper-left (c).
struct Block {
  __m128i x, a, b, c;
};

inline Block block(const uint8_t* row, const uint8_t* prior, size_t i) {
  return {load(row + i), load_left(row, i), load(prior + i), load_left(prior, i)};
}

inline __m128i average_residual(const Block& k) {
  // Floor of the mean: the rounded-up mean less the lost low bit.
  __m128i avg = _mm_sub_epi8(_mm_avg_epu8(k.a, k.b),
                             _mm_and_si128(_mm_xor_si128(k.a, k.b), _mm_set1_epi8(1)));
  return _mm_sub_epi8(k.x, avg);
}

inline __m128i paeth_residual(const Block& k) {
  const __m128i zero = _mm_setzero_si128();
  __m128i lo = paeth16(_mm_unpacklo_epi8(k.a, zero), _mm_unpacklo_epi8(k.b, zero),
                       _mm_unpacklo_epi8(k.c, zero));
  __m128i hi = paeth16(_mm_unpackhi_epi8(k.a, zero), _mm_unpackhi_epi8(k.b, zero),
                       _mm_unpackhi_epi8(k.c, zero));
  return _mm_sub_epi8(k.x, _mm_packus_epi16(lo, hi));
}

// One filter's residuals for the block.
inline __m128i residual(int type, const Block& k) {
  switch (type) {
    case 1:
      return _mm_sub_epi8(k.x, k.a);
    case 2:
      return _mm_sub_epi8(k.x, k.b);
    case 3:
      return average_residual(k);
    case 4:
      return paeth_residual(k);
    default:
      return k.x;
  }
}

// Sum of min(b, 256 - b) over the 16 bytes, added into the two 64-bit lanes of `sum`.
inline __m128i add_cost(__m128i sum, __m128i v) {
  const __m128i zero = _mm_setzero_si128();
  __m128i magnitude = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
  return _mm_add_epi64(sum, _mm_sad_epu8(magnitude, zero));
}

// Filters one row into out[0] (type byte) and out[1..].
void filter_row(const uint8_t* row, const uint8_t* prior, uint8_t* out, size_t row_bytes) {
  const size_t vector_end = row_bytes / kVector * kVector;
  __m128i sums[kFilters];
  for (__m128i& sum : sums) sum = _mm_setzero_si128();
  for (size_t i = 0; i < vector_end; i += kVector) {
    Block k = block(row, prior, i);
    for (int f = 0; f < kFilters; ++f) sums[f] = add_cost(sums[f], residual(f, k));
  }
  std::array<uint64_t, kFilters> costs;
  for (int f = 0; f < kFilters; ++f) {
    uint64_t lanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), sums[f]);
    costs[f] = lanes[0] + lanes[1];
    for (size_t i = vector_end; i < row_bytes; ++i) {
      costs[f] += unsigned(std::abs(int(int8_t(filtered_byte(PngFilter(f), row, prior, i)))));
    }
  }
  // A later filter must be strictly cheaper than every earlier one.
  int best = 0;
  for (int f = 1; f < kFilters; ++f) {
    if (costs[f] < costs[best]) best = f;
  }
  out[0] = uint8_t(best);
  uint8_t* dst = out + 1;
  for (size_t i = 0; i < vector_end; i += kVector) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), residual(best, block(row, prior, i)));
  }
  for (size_t i = vector_end; i < row_bytes; ++i) {
    dst[i] = filtered_byte(PngFilter(best), row, prior, i);
  }
}

// Rows per task: enough tasks to balance the cores, each with one row of zeros at most.
size_t rows_per_task(size_t height) {
  size_t tasks = std::max<size_t>(1, parallel::worker_count() * 8);
  return std::max<size_t>(1, (height + tasks - 1) / tasks);
}

}  // namespace

void apply_filter(PngFilter type, const uint8_t* row, const uint8_t* prior, uint8_t* out,
                  size_t row_bytes) {
  for (size_t i = 0; i < row_bytes; ++i) out[i] = filtered_byte(type, row, prior, i);
}

uint64_t filter_cost(const uint8_t* filtered, size_t n) {
  uint64_t cost = 0;
  for (size_t i = 0; i < n; ++i) cost += unsigned(std::abs(int(int8_t(filtered[i]))));
  return cost;
}

void filter_scanlines_into(const uint8_t* pixels, size_t row_bytes, size_t height, uint8_t* out) {
  if (height == 0) return;
  size_t chunk = rows_per_task(height);
  size_t tasks = (height + chunk - 1) / chunk;
  parallel::for_each_index(tasks, [&](size_t t) {
    size_t first = t * chunk, last = std::min(height, first + chunk);
    Bytes zeros(first == 0 ? row_bytes : 0, 0);  // the row above the first row
    for (size_t y = first; y < last; ++y) {
      const uint8_t* row = pixels + y * row_bytes;
      const uint8_t* prior = y == 0 ? zeros.data() : row - row_bytes;
      filter_row(row, prior, out + y * (row_bytes + 1), row_bytes);
    }
  });
}

Bytes filter_scanlines(const uint8_t* pixels, size_t row_bytes, size_t height) {
  Bytes out(height * (row_bytes + 1));
  filter_scanlines_into(pixels, row_bytes, height, out.data());
  return out;
}

}  // namespace cv::codec
