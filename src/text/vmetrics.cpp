/*
 * Reads a face's ascender, descender, line gap, underline and strikeout values in font units from
 * its hhea, OS/2 and post tables, then scales them to a size with y pointing down.
 * read_raw_vmetrics takes the vertical values from OS/2 when its USE_TYPO_METRICS bit is set, and
 * otherwise from hhea unless the hhea value is zero. A missing post or OS/2 table falls back to
 * fractions of units per em. font_vmetrics finds raw values in a process-wide map keyed by the
 * font buffer's address and reads the tables only on a miss.
 */
#include "text/vmetrics.h"

#include <hb.h>

#include <map>
#include <mutex>
#include <optional>
#include <span>

#include "core/result.h"
#include "text/open_face.h"

namespace cv::text {

namespace {

// Reaching the limit clears the whole cache; no single entry is evicted.
constexpr size_t CACHE_LIMIT = 64;

struct CacheEntry {
  SharedBytes buffer;  // keeps the key's address from being reused while cached
  RawVMetrics raw;
};

std::mutex CACHE_LOCK;
// Keyed by address, not content: equal fonts in two different buffers are read and cached
// separately.
std::map<const Bytes*, CacheEntry> CACHE;

// A table's bytes while the blob is held.
class Table {
 public:
  // A missing table comes back as an empty blob of length 0, which present() then rejects; bytes_
  // points into blob_ and is valid only while it is held.
  Table(hb_face_t* face, hb_tag_t tag) : blob_(hb_face_reference_table(face, tag)) {
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob_, &length);
    bytes_ = {reinterpret_cast<const uint8_t*>(data), length};
  }
  ~Table() { hb_blob_destroy(blob_); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // i16 and u16 do no bounds checks, so each read must sit behind a present() call that covers its
  // offset plus 2.
  bool present(size_t min_length) const { return bytes_.size() >= min_length; }
  // Big-endian signed: bytes FF 38 give 0xFF38, which reads as -200.
  float i16(size_t at) const { return float(int16_t(uint16_t(bytes_[at] << 8 | bytes_[at + 1]))); }
  unsigned u16(size_t at) const { return unsigned(bytes_[at] << 8 | bytes_[at + 1]); }

 private:
  hb_blob_t* blob_;
  std::span<const uint8_t> bytes_;
};

}  // namespace

RawVMetrics read_raw_vmetrics(const FontData& font) {
  auto face = open_face_cached(font);
  if (!face) fail_internal("invalid font data");
  RawVMetrics raw;
  float upem = float(face->upem());
  raw.units_per_em = upem;

  Table hhea(face->face(), HB_TAG('h', 'h', 'e', 'a'));
  Table os2(face->face(), HB_TAG('O', 'S', '/', '2'));
  Table post(face->face(), HB_TAG('p', 'o', 's', 't'));
  bool has_hhea = hhea.present(10);
  bool has_os2 = os2.present(78);  // through the typographic line gap (version 0 with its tail)
  // USE_TYPO_METRICS (fsSelection bit 7) counts from OS/2 version 4 on.
  bool typo = has_os2 && os2.u16(0) >= 4 && (os2.u16(62) & 0x80) != 0;
  // With the typo flag set, OS/2 always wins. Otherwise a zero hhea value falls through, so hhea 0
  // with OS/2 800 gives 800; with neither table the result is 0.
  auto pick = [&](size_t hhea_at, size_t os2_at) {
    float from_os2 = has_os2 ? os2.i16(os2_at) : 0;
    if (typo) return from_os2;
    float from_hhea = has_hhea ? hhea.i16(hhea_at) : 0;
    return from_hhea != 0 ? from_hhea : from_os2;
  };
  raw.ascender = pick(4, 68);
  raw.descender = pick(6, 70);
  raw.line_gap = pick(8, 72);

  if (post.present(12)) {
    raw.underline_position = post.i16(8);
    raw.underline_thickness = post.i16(10);
  } else {
    // In y-up font units, so at upem 1000 this is -100 (below the baseline) with a thickness of
    // 50.
    raw.underline_position = -0.1f * upem;
    raw.underline_thickness = 0.05f * upem;
  }
  // Needs only the 30 bytes up to the strikeout fields, so it does not depend on has_os2.
  if (os2.present(30)) {
    raw.strikeout_thickness = os2.i16(26);
    raw.strikeout_position = os2.i16(28);
  } else {
    raw.strikeout_position = 0.25f * upem;
    raw.strikeout_thickness = 0.05f * upem;
  }
  return raw;
}

VMetrics font_vmetrics(const FontData& font, float size) {
  RawVMetrics raw;
  {
    // The lock stays held through read_raw_vmetrics on a miss, so concurrent calls for other faces
    // wait for the table reads.
    std::lock_guard lock(CACHE_LOCK);
    const Bytes* key = font.data.get();
    auto found = CACHE.find(key);
    if (found == CACHE.end()) {
      if (CACHE.size() >= CACHE_LIMIT) CACHE.clear();
      // Storing font.data keeps the buffer alive, so its address cannot be handed to another
      // buffer while the entry exists.
      found = CACHE.emplace(key, CacheEntry{font.data, read_raw_vmetrics(font)}).first;
    }
    // Copied while locked, because another thread's clear() could destroy the entry after the lock
    // is released.
    raw = found->second.raw;
  }
  // Size 12 at upem 1000 gives a scale of 0.012: ascender 800 becomes ascent 9.6, and descender
  // -200 becomes descent 2.4.
  float scale = size / raw.units_per_em;
  VMetrics m;
  m.ascent = raw.ascender * scale;
  m.descent = -raw.descender * scale;
  m.line_gap = raw.line_gap * scale;
  // Negated to flip y: position -100 at upem 1000 and size 10 gives offset 1.0 below the baseline.
  m.underline_offset = -raw.underline_position * scale;
  m.underline_thickness = raw.underline_thickness * scale;
  m.strikeout_offset = -raw.strikeout_position * scale;
  m.strikeout_thickness = raw.strikeout_thickness * scale;
  return m;
}

size_t raw_vmetrics_cache_size() {
  std::lock_guard lock(CACHE_LOCK);
  return CACHE.size();
}

}  // namespace cv::text
