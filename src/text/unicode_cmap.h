// Lookup in a face's Unicode character maps: platform 0 subtables, platform 3 encoding 1, and
// platform 3 encoding 10 for the 32-bit formats. A character is mapped when any of them gives it a
// glyph other than 0. Symbol and legacy subtables are deliberately ignored.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace cv::text {

class UnicodeCmap {
 public:
  UnicodeCmap() = default;
  // `table` is the whole cmap table; it must outlive this object.
  explicit UnicodeCmap(std::span<const uint8_t> table);
  bool maps(char32_t c) const;
  // No Unicode subtable at all (a damaged or symbol-only table).
  bool empty() const { return subtables_.empty(); }

 private:
  struct Subtable {
    uint16_t format;
    std::span<const uint8_t> data;  // from the subtable's format field to its end
  };
  std::vector<Subtable> subtables_;
};

}  // namespace cv::text
