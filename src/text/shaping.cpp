/*
 * Turns UTF-8 text into positioned glyphs through HarfBuzz. shape_directed splits mixed-direction
 * text into bidi level runs and shapes each one with shape_into, with one pen continuing across
 * them in visual order. shape_with_fallback assigns each character to the primary face or the
 * first fallback that maps it, and cuts runs where the face or level changes. It shapes each run
 * from x = 0 and then shifts the runs side by side.
 */
#include "text/shaping.h"

#include <hb.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_set>

#include "core/result.h"
#include "text/bidi.h"
#include "text/open_face.h"

namespace cv::text {

namespace {

std::shared_ptr<const OpenFace> open_or_fail(const FontData& font) {
  auto face = open_face_cached(font);
  if (!face) fail_internal("invalid font data");
  return face;
}

struct BufferDeleter {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

bool face_maps(const FontData& font, char32_t c) {
  auto face = open_face_cached(font);
  // A buffer that does not open maps nothing, so its characters pass to the next face.
  return face && face->cmap().maps(c);
}

}  // namespace

bool is_space_or_control(char32_t c) {
  // Everything up to U+0020 counts: the space and all C0 controls.
  if (c <= 0x20) return c == 0x20 || c < 0x20;
  if (c >= 0x7F && c <= 0xA0) return true;  // DEL, C1 controls, and NEL / NBSP among them
  switch (c) {
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

std::pair<char32_t, size_t> decode_utf8(std::string_view text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  // The length comes from the lead byte: 0xC0 and up gives 2, 0xE0 and up gives 3, 0xF0 and up
  // gives 4. A lone continuation byte (0x80 to 0xBF) gives 0 and becomes U+FFFD.
  size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (len == 0 || at + len > text.size()) return {0xFFFD, 1};
  // Keeps the lead byte's payload bits. For é (C3 A9): 0xC3 & 0x1F = 0x03, then 0x03 << 6 | 0x29 =
  // U+00E9.
  char32_t c = lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
    c = c << 6 | (byte(at + i) & 0x3F);
  }
  return {c, len};
}

std::string encode_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

namespace {

// Shapes text[begin, end) in the given direction (or the guessed one) and appends its glyphs to
// `run` from the pen on; clusters stay byte offsets into `text`, and the rest of `text` is the
// context that joins letters across the edges.
void shape_into(const OpenFace& face, std::string_view text, size_t begin, size_t end,
                hb_direction_t direction, float size, GlyphRun& run, float& pen_x, float& pen_y) {
  // One buffer per thread, cleared and reused on each call.
  thread_local std::unique_ptr<hb_buffer_t, BufferDeleter> buffer(hb_buffer_create());
  hb_buffer_t* buf = buffer.get();
  hb_buffer_clear_contents(buf);
  hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(begin), int(end - begin));
  hb_buffer_set_direction(buf, direction);
  // Guessing fills only the properties still unset. So a given direction stands, and
  // HB_DIRECTION_INVALID lets the shaper choose one from the text, along with script and language.
  hb_buffer_guess_segment_properties(buf);
  hb_shape(face.font(), buf, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buf, &count);
  run.glyphs.reserve(run.glyphs.size() + count);
  // Converts font units to points: at size 12 and 2048 units per em, an advance of 1139 becomes
  // about 6.67.
  const float scale = size / float(face.upem());
  for (unsigned i = 0; i < count; ++i) {
    const hb_glyph_position_t& p = positions[i];
    PositionedGlyph g;
    g.x = float(p.x_offset) * scale + pen_x;
    g.y = -(float(p.y_offset) * scale + pen_y);  // the shaper's y grows upwards
    g.advance = float(p.x_advance) * scale;
    g.cluster = infos[i].cluster;
    g.id = uint16_t(infos[i].codepoint);
    run.glyphs.push_back(g);
    pen_x += float(p.x_advance) * scale;
    pen_y += float(p.y_advance) * scale;
  }
}

hb_direction_t direction_of(uint8_t level) {
  return level % 2 ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
}

// One run of `text`, shaped in `direction` (HB_DIRECTION_INVALID: guessed, level run by level run
// when the text mixes directions).
GlyphRun shape_directed(const FontData& font, std::string_view text, float size,
                        hb_direction_t direction) {
  auto face = open_or_fail(font);
  GlyphRun run;
  float pen_x = 0, pen_y = 0;
  const std::vector<BidiRun> levels =
      direction == HB_DIRECTION_INVALID ? bidi_runs(text) : std::vector<BidiRun>{};
  // Text with an explicit direction, or text that bidi_runs leaves as one run, is shaped in one
  // piece.
  if (levels.size() <= 1) {
    shape_into(*face, text, 0, text.size(), direction, size, run, pen_x, pen_y);
  } else {
    // Each level run in its own direction, laid out in visual order.
    std::vector<uint8_t> level_of;
    for (const BidiRun& r : levels) level_of.push_back(r.level);
    // Runs are shaped in display order with the shared pen, so each starts where the previous one
    // ended.
    for (size_t i : visual_order(level_of)) {
      shape_into(*face, text, levels[i].begin, levels[i].end, direction_of(levels[i].level), size,
                 run, pen_x, pen_y);
    }
  }
  run.text = std::string(text);
  run.font = font;
  run.size = size;
  return run;
}

}  // namespace

GlyphRun shape_text(const FontData& font, std::string_view text, float size) {
  return shape_directed(font, text, size, HB_DIRECTION_INVALID);
}

std::vector<char32_t> missing_glyphs(const FontData& font, std::string_view text) {
  auto face = open_face_cached(font);
  std::vector<char32_t> missing;
  std::unordered_set<char32_t> seen;
  for (size_t at = 0; at < text.size();) {
    auto [c, len] = decode_utf8(text, at);
    at += len;
    if (is_space_or_control(c) || (face && face->cmap().maps(c))) continue;
    if (seen.insert(c).second) missing.push_back(c);
  }
  return missing;
}

std::vector<GlyphRun> shape_with_fallback(const FontData& primary,
                                          const std::vector<FontData>& fallbacks,
                                          std::string_view text, float size) {
  // Empty text, or text with nothing missing, becomes one run in the primary face.
  if (text.empty() || missing_glyphs(primary, text).empty()) {
    return {shape_text(primary, text, size)};
  }
  auto face_of = [&](size_t k) -> const FontData& { return k == 0 ? primary : fallbacks[k - 1]; };
  // Runs change face where the character's face changes, and direction where its level does.
  const std::vector<BidiRun> levels = bidi_runs(text);
  // Only all-level-0 text skips cutting at level edges; an all-right-to-left string is cut too.
  const bool one_direction = std::all_of(levels.begin(), levels.end(),
                                         [](const BidiRun& r) { return r.level == 0; });
  std::vector<GlyphRun> runs;
  std::vector<uint8_t> run_levels;
  auto close_run = [&](size_t k, size_t begin, size_t end) {
    if (one_direction) {
      if (end <= begin) return;
      runs.push_back(shape_text(face_of(k), text.substr(begin, end - begin), size));
      return;
    }
    for (const BidiRun& level : levels) {
      // A face run over bytes 0 to 10 and level runs 0 to 4 and 4 to 12 give pieces 0 to 4 and 4
      // to 10. run_levels grows together with runs, so the two stay aligned.
      const size_t from = std::max(begin, level.begin), to = std::min(end, level.end);
      if (to <= from) continue;
      runs.push_back(shape_directed(face_of(k), text.substr(from, to - from), size,
                                    direction_of(level.level)));
      run_levels.push_back(level.level);
    }
  };

  std::optional<size_t> current;  // face index of the run being gathered
  size_t run_start = 0;
  for (size_t at = 0; at < text.size();) {
    auto [c, len] = decode_utf8(text, at);
    size_t k = 0;
    // Spaces and controls never change the face: inside a run they join it, and before any run
    // they open one in the primary face. In "a ∑", with ∑ only in a fallback, the space stays in
    // the run of "a".
    if (is_space_or_control(c)) {
      if (current) {
        at += len;
        continue;
      }
    } else if (!face_maps(primary, c)) {
      // A character that no face maps stays with the primary face (k = 0).
      for (size_t i = 0; i < fallbacks.size(); ++i) {
        if (face_maps(fallbacks[i], c)) {
          k = i + 1;
          break;
        }
      }
    }
    if (!current) {
      current = k;
      run_start = at;
    } else if (k != *current) {
      close_run(*current, run_start, at);
      current = k;
      run_start = at;
    }
    at += len;
  }
  if (current) close_run(*current, run_start, text.size());
  if (runs.empty()) return {shape_text(primary, text, size)};
  // Runs stay in text order; each is placed after those before it in visual order.
  std::vector<size_t> order(runs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Mixed text is placed in the display order of run_levels; otherwise runs are placed in text
  // order.
  if (!one_direction) order = visual_order(run_levels);
  float pen_x = 0;
  for (size_t i : order) {
    float width = 0;
    // Each run was shaped from x = 0, so its glyphs move by the total advance of the runs placed
    // before it. y is left alone.
    for (PositionedGlyph& g : runs[i].glyphs) {
      g.x += pen_x;
      width += g.advance;
    }
    pen_x += width;
  }
  return runs;
}

}  // namespace cv::text
