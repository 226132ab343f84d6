// Sorting items into numbered buckets (slabs of rows, bands of a page) by counting, prefix sums and
// a scatter, so that each bucket's items lie contiguously.
#pragma once

#include <cstdint>
#include <vector>

namespace cv::raster {

// `for_each_item(visit)` calls `visit(value, first, last)` once per item, with the inclusive range
// of buckets the item reaches (none when last < first); it is called twice and must visit the same
// items both times. The values of bucket k end up in out[start[k]] .. out[start[k + 1] - 1], in
// visiting order; `start` gets `buckets` + 1 offsets.
template <typename T, typename ForEachItem>
void scatter_into_buckets(size_t buckets, const ForEachItem& for_each_item,
                          std::vector<uint32_t>& start, std::vector<T>& out) {
  start.assign(buckets + 1, 0);
  for_each_item([&](const T&, int64_t first, int64_t last) {
    for (int64_t k = first; k <= last; ++k) ++start[size_t(k) + 1];
  });
  for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  out.resize(start.back());
  std::vector<uint32_t> fill(start.begin(), start.end() - 1);
  for_each_item([&](const T& value, int64_t first, int64_t last) {
    for (int64_t k = first; k <= last; ++k) out[fill[size_t(k)]++] = value;
  });
}

}  // namespace cv::raster
