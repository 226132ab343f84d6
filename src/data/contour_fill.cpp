/*
 * Paints filled contour bands: each pixel is mapped back to fractional grid coordinates,
 * interpolated bilinearly from its four neighbouring samples and coloured by the table entry of
 * its band. Rows are filled in blocks on the thread pool; a band missing from the table is
 * reported once all rows are done.
 */
#include <algorithm>
#include <atomic>
#include <cmath>

#include "data/contour.h"
#include "parallel/parallel.h"

namespace cv::data {

// Digits come out least significant first and are reversed at the end; the do-while turns zero
// into "0" rather than an empty string.
std::string to_decimal(unsigned __int128 v) {
  std::string digits;
  do {
    digits.push_back(char('0' + int(v % 10)));
    v /= 10;
  } while (v != 0);
  return std::string(digits.rbegin(), digits.rend());
}

std::optional<FillSize> contourf_size(uint64_t w, uint64_t h, size_t nedges, uint64_t upsample) {
  if (nedges < 2 || w < 2 || h < 2) return std::nullopt;
  const unsigned __int128 up = std::max<uint64_t>(upsample, 1);
  // Worked out in 128 bits so it cannot wrap; w = 3 with upsample 4 gives 9 pixels across.
  return FillSize{up * (w - 1) + 1, up * (h - 1) + 1};
}

namespace {

inline bool finite(double v) { return v - v == 0; }

// The band of a value inside the edges: the first interior edge above it closes its band, and
// the last band also takes the values up to (and a hair above) the last edge. Ascending edges are
// searched by bisection; any other order falls back to the scan that defines the rule.
class BandFinder {
 public:
  BandFinder(const double* edges, size_t n) : edges_(edges), n_(n) {
    // A NaN edge makes is_sorted unreliable, so it forces the linear scan.
    sorted_ = std::none_of(edges, edges + n, [](double e) { return std::isnan(e); }) &&
              std::is_sorted(edges, edges + n);
  }

  size_t operator()(double value) const {
    const double* first = edges_ + 1;
    const double* last = edges_ + n_ - 1;
    const double* above = sorted_ ? std::upper_bound(first, last, value)
                                  : std::find_if(first, last, [&](double e) { return value < e; });
    // Only interior edges are searched: with edges {0, 1, 2, 3}, 1.5 stops at index 2 and lands in
    // band 1, while 2.5 finds none, stops at index 3 and lands in the last band, 2.
    return size_t(above - edges_) - 1;
  }

 private:
  const double* edges_;
  size_t n_;
  bool sorted_;
};

// Output rows per pool task.
constexpr size_t kRowsPerTask = 16;

}  // namespace

FilledImage contourf_image(const double* v, uint64_t w, uint64_t h, const double* edges,
                           size_t nedges, const Bytes& band_lut, uint64_t upsample) {
  FilledImage image;
  const auto size = contourf_size(w, h, nedges, upsample);
  if (!size) return image;
  const uint64_t up = std::max<uint64_t>(upsample, 1);
  const size_t W = size_t(size->width), H = size->height;
  image.width = W;
  image.height = H;
  image.rgba.assign(W * H * 4, 0);

  const double lo = edges[0], hi = edges[nedges - 1];
  // Values a rounding error outside the outer edges still get a colour.
  const double eps = std::fabs(hi - lo) * 1e-9;
  const BandFinder band_of(edges, nedges);
  const size_t cols = size_t(w), last_row = size_t(h) - 1, last_col = cols - 1;
  const double scale = double(up);
  // The smallest band that a pixel needed but the table does not have.
  std::atomic<size_t> missing_band{SIZE_MAX};

  auto fill_row = [&](size_t i) {
    // Output row 0 is the top, which is the last grid row: with upsample 4 and H = 9, row 0
    // samples y = 2.
    const double y = double(H - 1 - i) / scale;
    // Clamped so the last sample never reads past the grid; its fraction is then zero.
    const size_t r0 = size_t(y), r1 = std::min(r0 + 1, last_row);
    const double fy = y - double(r0);
    const double* row0 = v + r0 * cols;
    const double* row1 = v + r1 * cols;
    uint8_t* out = image.rgba.data() + i * W * 4;
    for (size_t j = 0; j < W; ++j, out += 4) {
      const double x = double(j) / scale;
      const size_t c0 = size_t(x), c1 = std::min(c0 + 1, last_col);
      const double fx = x - double(c0);
      const double v00 = row0[c0], v01 = row0[c1], v10 = row1[c0], v11 = row1[c1];
      if (!finite(v00) || !finite(v01) || !finite(v10) || !finite(v11)) continue;
      const double a = v00 + fx * (v01 - v00);
      const double b = v10 + fx * (v11 - v10);
      const double value = a + fy * (b - a);
      if (value < lo - eps || value > hi + eps) continue;
      const size_t band = band_of(value);
      if (4 * band + 4 > band_lut.size()) {
        size_t seen = missing_band.load(std::memory_order_relaxed);
        // Lock-free minimum: a failed exchange reloads seen, and the loop stops once the stored
        // band is no larger.
        while (band < seen && !missing_band.compare_exchange_weak(seen, band)) {
        }
        continue;
      }
      std::copy_n(band_lut.data() + 4 * band, 4, out);
    }
  };
  // Row blocks are disjoint, so no two tasks write the same bytes.
  const size_t tasks = (H + kRowsPerTask - 1) / kRowsPerTask;
  parallel::for_each_index(tasks, [&](size_t t) {
    const size_t end = std::min(H, (t + 1) * kRowsPerTask);
    for (size_t i = t * kRowsPerTask; i < end; ++i) fill_row(i);
  });
  if (size_t band = missing_band.load(); band != SIZE_MAX) {
    fail_internal(index_message(std::max(4 * band, band_lut.size()), band_lut.size()));
  }
  return image;
}

}  // namespace cv::data
