/*
 * Picks the physical face for body, math and fallback text, and holds the process-wide font
 * settings. resolve_from_host walks a family list through font_db() and ends in built-in
 * Liberation Sans. resolve_body and body_faces keep its results in BODY_CACHE by style until
 * set_sans_serif empties it. math_font reads the fontset flag, fallback_faces is built once, and
 * math_fonts gathers these into the bundle that one math call uses.
 */
#include "text/fonts.h"

#include <map>
#include <mutex>

#include "text/font_db.h"

namespace cv::text {

namespace {

std::mutex BODY_CACHE_LOCK;
std::optional<std::map<FaceStyle, ResolvedFace>> BODY_CACHE;

std::mutex SANS_SERIF_LOCK;
std::optional<std::vector<std::string>> SANS_SERIF;

std::mutex MATH_FONTSET_LOCK;
bool MATH_FONTSET = false;  // false = "sans", true = "stix"

// Fallback families, most specific symbol coverage first.
constexpr const char* FALLBACK_FAMILIES[] = {
    "DejaVu Sans", "Noto Sans Symbols 2", "Noto Sans Symbols", "Noto Sans Math", "Segoe UI Symbol",
    "Symbola",     "FreeSerif",           "Noto Sans CJK JP",  "Noto Sans",      "Arial Unicode MS",
};

const char* builtin_postscript_name(bool bold, bool italic) {
  if (bold) return italic ? "LiberationSans-BoldItalic" : "LiberationSans-Bold";
  return italic ? "LiberationSans-Italic" : "LiberationSans-Regular";
}

// The configured list, or the default; SANS_SERIF is held only for the copy.
std::vector<std::string> preferred_families() {
  std::lock_guard lock(SANS_SERIF_LOCK);
  return SANS_SERIF ? *SANS_SERIF : default_sans_serif();
}

bool stix_selected() {
  std::lock_guard lock(MATH_FONTSET_LOCK);
  return MATH_FONTSET;
}

// A case-sensitive substring test, so "Bold" does not count as "bold".
bool contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

std::vector<std::string> default_sans_serif() { return {"Arial", "Helvetica", "Liberation Sans"}; }

// Families are tried in list order. A family is skipped when the database has no face for it or
// its file cannot be read, and the next family is tried. Bold asks for weight 700, regular for
// 400.
ResolvedFace resolve_from_host(const std::vector<std::string>& families, bool bold, bool italic) {
  const FontDb& db = font_db();
  for (const std::string& family : families) {
    const FaceRecord* face = db.query(family, bold ? 700 : 400, italic);
    if (!face) continue;
    std::optional<FontData> data = read_face_data(*face);
    if (!data) continue;
    // The face's own first family name is reported, which may differ from the requested one. The
    // requested name is used only when the face lists none.
    std::string first = face->families.empty() ? family : face->families.front();
    return ResolvedFace{std::move(first), face->postscript_name, std::move(*data)};
  }
  // Each call copies the built-in bytes into a fresh buffer, with face index 0.
  auto bytes = builtin_font_bytes(liberation_sans(bold, italic));
  return ResolvedFace{"Liberation Sans", builtin_postscript_name(bold, italic),
                      FontData{share_bytes(Bytes(bytes.begin(), bytes.end())), 0}};
}

ResolvedFace resolve_body(bool bold, bool italic) {
  std::lock_guard lock(BODY_CACHE_LOCK);
  if (!BODY_CACHE) BODY_CACHE.emplace();
  FaceStyle key{bold, italic};
  auto found = BODY_CACHE->find(key);
  if (found == BODY_CACHE->end()) {
    // Resolved with BODY_CACHE held, so concurrent first requests resolve each style once.
    found = BODY_CACHE->emplace(key, resolve_from_host(preferred_families(), bold, italic)).first;
  }
  return found->second;
}

std::array<FontData, 4> body_faces() {
  static constexpr FaceStyle ORDER[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  std::lock_guard lock(BODY_CACHE_LOCK);
  if (!BODY_CACHE) BODY_CACHE.emplace();
  std::optional<std::vector<std::string>> families;
  for (FaceStyle style : ORDER) {
    if (BODY_CACHE->count(style)) continue;
    // The list is read at most once per call, and only when a style is missing. So every style
    // filled here comes from one list, even if set_sans_serif changes it meanwhile.
    if (!families) families = preferred_families();
    BODY_CACHE->emplace(style, resolve_from_host(*families, style.bold, style.italic));
  }
  std::array<FontData, 4> faces;
  for (size_t i = 0; i < 4; ++i) faces[i] = BODY_CACHE->at(ORDER[i]).font;
  return faces;
}

FontData font_for_kind(std::string_view selector) {
  // Only the exact selector "math" gives the math face. Elsewhere, "semibold" counts as bold.
  if (selector == "math") return math_font();
  bool bold = contains(selector, "bold");
  bool italic = contains(selector, "italic") || contains(selector, "oblique");
  return resolve_body(bold, italic).font;
}

FontData math_font() { return stix_selected() ? stix_math_font() : fira_math_font(); }

MathFonts math_fonts(const FontData& math, const std::array<FontData, 4>& body,
                     std::string_view selector) {
  MathFonts fonts;
  // body_faces() gives regular, bold, italic, bold italic, while MathFonts.body wants regular,
  // italic, bold, bold italic; hence the indexes 0, 2, 1, 3.
  fonts.body = {body[0], body[2], body[1], body[3]};
  fonts.fallbacks = fallback_faces();
  fonts.symbol = math_symbol_font();
  // Judged by the face handed in, so the bundle stays consistent if the set changes meanwhile.
  fonts.stix = math.data == stix_math_font().data;
  if (!fonts.stix) fonts.stix_extra = stix_math_font();
  fonts.math = math;
  fonts.bold = contains(selector, "bold");
  fonts.italic = contains(selector, "italic") || contains(selector, "oblique");
  return fonts;
}

MathFonts math_fonts_for(std::string_view selector) {
  return math_fonts(math_font(), body_faces(), selector);
}

const std::vector<FontData>& fallback_faces() {
  static const std::vector<FontData> FALLBACK_FACES = [] {
    // The math face current at the first call leads the list for the rest of the process. Families
    // the host lacks, or whose files fail to read, are left out, so the list may hold the math
    // face alone.
    std::vector<FontData> faces{math_font()};
    const FontDb& db = font_db();
    for (const char* family : FALLBACK_FAMILIES) {
      const FaceRecord* face = db.query(family, 400, false);
      if (!face) continue;
      if (std::optional<FontData> data = read_face_data(*face)) faces.push_back(std::move(*data));
    }
    return faces;
  }();
  return FALLBACK_FACES;
}

void set_sans_serif(std::vector<std::string> families) {
  {
    std::lock_guard lock(SANS_SERIF_LOCK);
    if (families.empty()) {
      SANS_SERIF.reset();
    } else {
      SANS_SERIF = std::move(families);
    }
  }
  // SANS_SERIF_LOCK is released first, so this never holds it while waiting for BODY_CACHE_LOCK.
  // The reset drops every style, including any resolved from the old list while this call waited.
  std::lock_guard lock(BODY_CACHE_LOCK);
  BODY_CACHE.reset();
}

std::vector<std::string> get_sans_serif() { return preferred_families(); }

bool set_mathtext_fontset(std::string_view name) {
  if (name != "sans" && name != "stix") return false;
  std::lock_guard lock(MATH_FONTSET_LOCK);
  MATH_FONTSET = name == "stix";
  return true;
}

std::string get_mathtext_fontset() { return stix_selected() ? "stix" : "sans"; }

}  // namespace cv::text
