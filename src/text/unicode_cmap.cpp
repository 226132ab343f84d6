/*
 * Answers whether a face's cmap maps a character by reading the table bytes directly. The
 * constructor walks the encoding records and keeps each Unicode subtable as a span from its format
 * field onward. maps asks each kept subtable, in record order, through lookup, which dispatches on
 * format, and stops at the first non-zero glyph.
 */
#include "text/unicode_cmap.h"

namespace cv::text {

namespace {

// Big-endian reads that return 0 past the end, so truncated tables map nothing.
uint32_t u16(std::span<const uint8_t> d, size_t at) {
  return at + 2 <= d.size() ? uint32_t(d[at]) << 8 | d[at + 1] : 0;
}
uint32_t u32(std::span<const uint8_t> d, size_t at) {
  return at + 4 <= d.size() ? u16(d, at) << 16 | u16(d, at + 2) : 0;
}

bool is_unicode(uint16_t platform, uint16_t encoding, uint16_t format) {
  if (format == 14) return false;  // variation sequences, not a character map
  if (platform == 0) return true;
  if (platform != 3) return false;
  return encoding == 1 || (encoding == 10 && (format == 12 || format == 13 || format == 10));
}

uint32_t lookup_format4(std::span<const uint8_t> d, uint32_t c) {
  if (c > 0xFFFF) return 0;
  // Offsets follow the format 4 layout: the doubled segment count at byte 6, end codes from byte
  // 14, a 2-byte pad, then start codes, deltas and range offsets, each 2 bytes per segment.
  size_t segments = u16(d, 6) / 2;
  size_t ends = 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
         ranges = deltas + 2 * segments;
  size_t lo = 0, hi = segments;
  while (lo < hi) {  // the first segment whose end is >= c
    size_t mid = (lo + hi) / 2;
    if (u16(d, ends + 2 * mid) < c)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == segments || u16(d, starts + 2 * lo) > c) return 0;
  uint32_t delta = u16(d, deltas + 2 * lo), range = u16(d, ranges + 2 * lo);
  // With no range offset, the delta is added modulo 65536: c = 0x41 with delta 0xFFE3 gives (0x41
  // + 0xFFE3) & 0xFFFF = 36.
  if (range == 0) return (c + delta) & 0xFFFF;
  // A range offset counts bytes from its own slot. The glyph id therefore sits that many bytes
  // further on, plus two bytes for each character past the segment start.
  size_t at = ranges + 2 * lo + range + 2 * (c - u16(d, starts + 2 * lo));
  uint32_t glyph = u16(d, at);
  return glyph ? (glyph + delta) & 0xFFFF : 0;
}

uint32_t lookup_groups(std::span<const uint8_t> d, uint32_t c, bool constant) {
  size_t groups = u32(d, 12);
  size_t lo = 0, hi = groups;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (u32(d, 16 + 12 * mid + 4) < c)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == groups) return 0;
  size_t at = 16 + 12 * lo;
  uint32_t start = u32(d, at);
  if (start > c) return 0;
  uint32_t glyph = u32(d, at + 8);
  // Format 12 steps through consecutive glyphs, while format 13 gives one glyph to the whole
  // group. For a group 0x4E00 to 0x4E05 starting at glyph 100, 0x4E03 gives 103 under format 12
  // and 100 under format 13.
  return constant ? glyph : glyph + (c - start);
}

uint32_t lookup(uint16_t format, std::span<const uint8_t> d, uint32_t c) {
  switch (format) {
    case 0:
      // Format 0 is an array of 256 one-byte glyph ids starting at byte 6.
      return c < 256 && 6 + c < d.size() ? d[6 + c] : 0;
    case 4:
      return lookup_format4(d, c);
    case 6: {
      uint32_t first = u16(d, 6), count = u16(d, 8);
      return c >= first && c - first < count ? u16(d, 10 + 2 * (c - first)) : 0;
    }
    case 10: {
      uint32_t first = u32(d, 12), count = u32(d, 16);
      return c >= first && c - first < count ? u16(d, 20 + 2 * size_t(c - first)) : 0;
    }
    case 12:
      return lookup_groups(d, c, false);
    case 13:
      return lookup_groups(d, c, true);
    default:
      return 0;
  }
}

}  // namespace

UnicodeCmap::UnicodeCmap(std::span<const uint8_t> table) {
  size_t count = u16(table, 2);
  for (size_t i = 0; i < count; ++i) {
    size_t record = 4 + 8 * i;
    uint16_t platform = u16(table, record), encoding = u16(table, record + 2);
    size_t offset = u32(table, record + 4);
    if (offset + 2 > table.size()) continue;
    uint16_t format = u16(table, offset);
    if (!is_unicode(platform, encoding, format)) continue;
    subtables_.push_back({format, table.subspan(offset)});
  }
}

bool UnicodeCmap::maps(char32_t c) const {
  for (const Subtable& s : subtables_) {
    if (lookup(s.format, s.data, uint32_t(c)) != 0) return true;
  }
  return false;
}

}  // namespace cv::text
