#include "text/bidi.h"

#include <hb.h>

#include <algorithm>

#include "text/shaping.h"

namespace cv::text {
namespace {

// Bidirectional character types (the subset a line without explicit codes needs).
enum class Bidi : uint8_t { L, R, AL, EN, AN, ES, ET, CS, NSM, WS, ON };

Bidi bidi_type(char32_t c) {
  hb_unicode_funcs_t* u = hb_unicode_funcs_get_default();
  const hb_unicode_general_category_t cat = hb_unicode_general_category(u, c);
  switch (cat) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return Bidi::NSM;
    case HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER:
      return (c >= 0x0660 && c <= 0x0669) ? Bidi::AN : Bidi::EN;
    case HB_UNICODE_GENERAL_CATEGORY_CURRENCY_SYMBOL:
      return Bidi::ET;
    default:
      break;
  }
  switch (c) {
    case '+':
    case '-':
    case 0x2212:  // minus sign
      return Bidi::ES;
    case '#':
    case '%':
    case 0x00B0:  // degree sign
    case 0x00B1:  // plus-minus sign
    case 0x2030:  // per mille sign
      return Bidi::ET;
    case ',':
    case '.':
    case ':':
    case '/':
    case 0x00A0:  // no-break space
    case 0x066B:  // Arabic decimal and thousands separators
    case 0x066C:
      return c >= 0x066B ? Bidi::AN : Bidi::CS;
    default:
      break;
  }
  if (is_space_or_control(c)) return Bidi::WS;
  const hb_script_t script = hb_unicode_script(u, c);
  if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN) {
    if (hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL) {
      const bool arabic_letter = script == HB_SCRIPT_ARABIC || script == HB_SCRIPT_SYRIAC ||
                                 script == HB_SCRIPT_THAANA || script == HB_SCRIPT_NKO;
      return arabic_letter ? Bidi::AL : Bidi::R;
    }
    return Bidi::L;
  }
  switch (cat) {
    case HB_UNICODE_GENERAL_CATEGORY_UPPERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_LOWERCASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_TITLECASE_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_MODIFIER_LETTER:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER:
      return Bidi::L;
    default:
      return Bidi::ON;
  }
}

bool strong(Bidi t) { return t == Bidi::L || t == Bidi::R || t == Bidi::AL; }

}  // namespace

std::vector<size_t> visual_order(const std::vector<uint8_t>& levels) {
  std::vector<size_t> order(levels.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (levels.empty()) return order;
  const uint8_t highest = *std::max_element(levels.begin(), levels.end());
  uint8_t lowest_odd = 255;
  for (uint8_t l : levels) {
    if (l % 2) lowest_odd = std::min(lowest_odd, l);
  }
  for (int level = highest; level >= int(lowest_odd) && level > 0; --level) {
    for (size_t i = 0; i < order.size();) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < order.size() && levels[order[end]] >= level) ++end;
      std::reverse(order.begin() + long(i), order.begin() + long(end));
      i = end;
    }
  }
  return order;
}

std::vector<BidiRun> bidi_runs(std::string_view text) {
  if (text.empty()) return {};
  // Right-to-left characters start at U+0590, whose UTF-8 form begins with byte 0xD6: text without
  // such bytes is one left-to-right run.
  const auto may_be_rtl = [](char c) { return uint8_t(c) >= 0xD6; };
  if (std::none_of(text.begin(), text.end(), may_be_rtl)) return {{0, text.size(), 0}};
  std::vector<size_t> starts;  // byte offset of each character
  std::vector<Bidi> types;
  for (size_t at = 0; at < text.size();) {
    auto [c, len] = decode_utf8(text, at);
    starts.push_back(at);
    types.push_back(bidi_type(c));
    at += len;
  }
  const size_t n = types.size();
  if (n == 0) return {};
  // The paragraph's direction is that of its first strong character.
  const auto first_strong = std::find_if(types.begin(), types.end(), strong);
  const bool rtl = first_strong != types.end() && *first_strong != Bidi::L;
  const Bidi sos = rtl ? Bidi::R : Bidi::L;

  // W1: marks take the type of what they follow.
  for (size_t i = 0; i < n; ++i) {
    if (types[i] == Bidi::NSM) types[i] = i == 0 ? sos : types[i - 1];
  }
  // W2, W3: European digits after Arabic letters are Arabic numbers; Arabic letters are R.
  Bidi last_strong = sos;
  for (size_t i = 0; i < n; ++i) {
    if (strong(types[i])) last_strong = types[i];
    if (types[i] == Bidi::EN && last_strong == Bidi::AL) types[i] = Bidi::AN;
  }
  for (Bidi& t : types) {
    if (t == Bidi::AL) t = Bidi::R;
  }
  // W4: one separator between two numbers of a kind joins them.
  for (size_t i = 1; i + 1 < n; ++i) {
    const Bidi before = types[i - 1], after = types[i + 1];
    if (types[i] == Bidi::ES && before == Bidi::EN && after == Bidi::EN) types[i] = Bidi::EN;
    if (types[i] == Bidi::CS && before == after && (before == Bidi::EN || before == Bidi::AN)) {
      types[i] = before;
    }
  }
  // W5: terminators next to European digits belong to the number.
  for (size_t i = 0; i < n;) {
    if (types[i] != Bidi::ET) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && types[end] == Bidi::ET) ++end;
    const bool number = (i > 0 && types[i - 1] == Bidi::EN) || (end < n && types[end] == Bidi::EN);
    if (number) std::fill(types.begin() + long(i), types.begin() + long(end), Bidi::EN);
    i = end;
  }
  // W6, W7: other separators are neutral; European digits in left-to-right context are L.
  last_strong = sos;
  for (size_t i = 0; i < n; ++i) {
    Bidi& t = types[i];
    if (t == Bidi::ES || t == Bidi::ET || t == Bidi::CS) t = Bidi::ON;
    if (t == Bidi::L || t == Bidi::R) last_strong = t;
    if (t == Bidi::EN && last_strong == Bidi::L) t = Bidi::L;
  }
  // N1, N2: neutrals between two stretches of one direction take it (numbers count as R), other
  // neutrals the paragraph's.
  const auto direction = [](Bidi t) { return t == Bidi::L ? Bidi::L : Bidi::R; };
  for (size_t i = 0; i < n;) {
    if (types[i] != Bidi::WS && types[i] != Bidi::ON) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < n && (types[end] == Bidi::WS || types[end] == Bidi::ON)) ++end;
    const Bidi before = i == 0 ? sos : direction(types[i - 1]);
    const Bidi after = end == n ? sos : direction(types[end]);
    std::fill(types.begin() + long(i), types.begin() + long(end), before == after ? before : sos);
    i = end;
  }
  // I1, I2: levels; L1: trailing whitespace returns to the paragraph level.
  const uint8_t base = rtl ? 1 : 0;
  std::vector<uint8_t> levels(n);
  for (size_t i = 0; i < n; ++i) {
    const Bidi t = types[i];
    if (!rtl) {
      levels[i] = t == Bidi::L ? 0 : t == Bidi::R ? 1 : 2;
    } else {
      levels[i] = t == Bidi::R ? 1 : 2;
    }
  }
  for (size_t i = n; i > 0;) {
    --i;
    auto [c, len] = decode_utf8(text, starts[i]);
    if (!is_space_or_control(c)) break;
    levels[i] = base;
  }
  std::vector<BidiRun> runs;
  for (size_t i = 0; i < n; ++i) {
    const size_t end = i + 1 < n ? starts[i + 1] : text.size();
    if (!runs.empty() && runs.back().level == levels[i]) {
      runs.back().end = end;
    } else {
      runs.push_back({starts[i], end, levels[i]});
    }
  }
  return runs;
}

}  // namespace cv::text
