/*
 * Builds a process-wide face database once and chooses faces from it in CSS fashion. Host faces
 * come from fontconfig, through the configured file when one loads and otherwise by scanning
 * fallback folders without caches. Four built-in faces backed by memory are added after them.
 * `query` ranks the faces listing the family by width, then style, then weight. `read_face_data`
 * loads a chosen record's bytes from memory or from its file and rejects files that do not open as
 * a face with a character map.
 */
#include "text/font_db.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "text/builtin_fonts.h"
#include "text/open_face.h"

namespace cv::text {

namespace {

// ---- CSS font matching ----

// How far a face's width is from normal: exact first, then narrower (closest first), then wider.
float width_distance(float width) {
  // On fontconfig's width scale, where normal is 100, 75 scores 25 and 125 scores 1125, so every
  // narrower face beats every wider one.
  if (width <= 100) return 100 - width;
  return 1000 + width;
}

// Italic asks for italic, then oblique, then normal; normal asks for normal, oblique, italic.
int style_rank(FaceSlant slant, bool italic) {
  // Lower ranks are better.
  if (italic) return slant == FaceSlant::Italic ? 0 : slant == FaceSlant::Oblique ? 1 : 2;
  return slant == FaceSlant::Normal ? 0 : slant == FaceSlant::Oblique ? 1 : 2;
}

// CSS weight order: for 400 try 400..500 upwards, then lighter ones downwards, then heavier ones
// upwards; above 500 try heavier ones upwards, then lighter ones downwards.
float weight_distance(float weight, float desired) {
  // For 400: weight 500 scores 100, 300 scores 1100 and 700 scores 2700. For 700: 800 scores 100
  // and 600 scores 1100. For 300: 200 scores 100 and 400 scores 1400.
  if (desired >= 400 && desired <= 500) {
    if (weight >= desired && weight <= 500) return weight - desired;
    if (weight < desired) return 1000 + (desired - weight);
    return 2000 + weight;
  }
  if (desired > 500) return weight >= desired ? weight - desired : 1000 + (desired - weight);
  return weight <= desired ? desired - weight : 1000 + weight;
}

// ---- fontconfig ----

struct ConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

// The result is empty when the value is missing. Otherwise the string owned by the pattern is
// copied.
std::string pattern_string(FcPattern* p, const char* object, int n = 0) {
  FcChar8* value = nullptr;
  if (FcPatternGetString(p, object, n, &value) != FcResultMatch || !value) return {};
  return reinterpret_cast<const char*>(value);
}

// A number, or `fallback` clamped into the range a variable face reports.
double pattern_number(FcPattern* p, const char* object, double fallback) {
  // The value is tried as a double, then as an integer, then as a range. For a range, a fallback
  // below lo gives lo and one above hi gives hi.
  double value = 0;
  if (FcPatternGetDouble(p, object, 0, &value) == FcResultMatch) return value;
  int integer = 0;
  if (FcPatternGetInteger(p, object, 0, &integer) == FcResultMatch) return integer;
  FcRange* range = nullptr;
  double lo = 0, hi = 0;
  if (FcPatternGetRange(p, object, 0, &range) == FcResultMatch &&
      FcRangeGetDouble(range, &lo, &hi)) {
    return std::fmin(std::fmax(fallback, lo), hi);
  }
  return fallback;
}

std::optional<FaceRecord> record_from_pattern(FcPattern* p) {
  std::string format = pattern_string(p, FC_FONTFORMAT);
  // Fonts in any other format are skipped.
  if (format != "TrueType" && format != "CFF") return std::nullopt;
  int index = 0;
  FcPatternGetInteger(p, FC_INDEX, 0, &index);
  // Named instances of a variable face repeat its file; the file's own (default) face stands for
  // them.
  if (index < 0 || (index >> 16) != 0) return std::nullopt;
  FaceRecord face;
  face.path = pattern_string(p, FC_FILE);
  if (face.path.empty()) return std::nullopt;
  face.index = uint32_t(index);
  // Every family name the pattern lists is kept; the loop ends at the first index with no value.
  for (int n = 0;; ++n) {
    FcChar8* family = nullptr;
    if (FcPatternGetString(p, FC_FAMILY, n, &family) != FcResultMatch) break;
    face.families.emplace_back(reinterpret_cast<const char*>(family));
  }
  face.postscript_name = pattern_string(p, FC_POSTSCRIPT_NAME);
  double fc_weight = pattern_number(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
  // The weight is converted to the OpenType scale that `weight_distance` compares against.
  face.weight = float(FcWeightToOpenTypeDouble(fc_weight));
  face.width = float(pattern_number(p, FC_WIDTH, FC_WIDTH_NORMAL));
  int slant = int(pattern_number(p, FC_SLANT, FC_SLANT_ROMAN));
  // Oblique is tested first because its fontconfig value is the larger of the two.
  face.slant = slant >= FC_SLANT_OBLIQUE  ? FaceSlant::Oblique
               : slant >= FC_SLANT_ITALIC ? FaceSlant::Italic
                                          : FaceSlant::Normal;
  return face;
}

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

// Every face fontconfig lists under a configuration.
FontSetPtr list_configured(FcConfig* config) {
  // An empty pattern matches every face, and the object set names just the fields
  // `record_from_pattern` reads. If either fails to be created, the result is a null set.
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_WEIGHT, FC_WIDTH,
                                          FC_SLANT, FC_FILE, FC_INDEX, FC_FONTFORMAT, nullptr);
  FontSetPtr set(pattern && objects ? FcFontList(config, pattern, objects) : nullptr);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return set;
}

// Scans a folder tree without fontconfig's caches (there is no configuration to name a writable
// cache folder). Depth is bounded against symbolic-link loops.
void scan_tree(const FcChar8* dir, FcFontSet* set, int depth) {
  FcStrSet* subdirs = FcStrSetCreate();
  if (!subdirs) return;
  // A folder that fails to scan is not descended into. Subfolders are visited only up to depth 16.
  if (FcDirScan(set, subdirs, nullptr, nullptr, dir, FcTrue) && depth < 16) {
    FcStrList* list = FcStrListCreate(subdirs);
    while (const FcChar8* sub = list ? FcStrListNext(list) : nullptr)
      scan_tree(sub, set, depth + 1);
    if (list) FcStrListDone(list);
  }
  FcStrSetDestroy(subdirs);
}

FontSetPtr host_font_set() {
  ConfigPtr config(FcConfigCreate());
  if (!config) return nullptr;
  // A null name finds what fontconfig itself would load: FONTCONFIG_FILE or the system file.
  FcChar8* file = FcConfigGetFilename(config.get(), nullptr);
  bool loaded = file && FcConfigParseAndLoad(config.get(), file, FcTrue);
  if (file) FcStrFree(file);
  if (loaded) {
    FcConfigBuildFonts(config.get());
    return list_configured(config.get());
  }
  FontSetPtr set(FcFontSetCreate());
  if (!set) return nullptr;
  for (const std::string& dir : fallback_font_dirs()) {
    scan_tree(reinterpret_cast<const FcChar8*>(dir.c_str()), set.get(), 0);
  }
  return set;
}

// The path is left empty and `memory` is set, so `read_face_data` takes its bytes from the module
// and not from a file.
FaceRecord builtin_record(bool bold, bool italic, const char* postscript_name) {
  auto bytes = builtin_font_bytes(liberation_sans(bold, italic));
  FaceRecord face;
  face.families = {"Liberation Sans"};
  face.postscript_name = postscript_name;
  face.weight = bold ? 700 : 400;
  face.slant = italic ? FaceSlant::Italic : FaceSlant::Normal;
  face.memory = bytes;
  return face;
}

}  // namespace

// Family names must match exactly, case included. On a full tie the earlier face is kept, so host
// faces win over the built-in ones added after them. The result is null when no face lists the
// family.
const FaceRecord* FontDb::query(std::string_view family, float weight, bool italic) const {
  const FaceRecord* best = nullptr;
  float best_width = 0, best_weight = 0;
  int best_style = 0;
  for (const FaceRecord& face : faces_) {
    bool named = false;
    for (const std::string& name : face.families) named = named || name == family;
    if (!named) continue;
    float w = width_distance(face.width);
    int s = style_rank(face.slant, italic);
    float g = weight_distance(face.weight, weight);
    if (!best || w < best_width ||
        (w == best_width && (s < best_style || (s == best_style && g < best_weight)))) {
      best = &face, best_width = w, best_style = s, best_weight = g;
    }
  }
  return best;
}

std::vector<std::string> fallback_font_dirs() {
  std::vector<std::string> dirs = {"/usr/share/fonts/", "/usr/local/share/fonts/"};
  // A trailing slash is added when missing, so HOME=/home/u gives "/home/u/.fonts".
  if (const char* home = std::getenv("HOME")) {
    std::string base(home);
    if (!base.empty() && base.back() != '/') base += '/';
    dirs.push_back(base + ".fonts");
    dirs.push_back(base + ".local/share/fonts");
  }
  return dirs;
}

std::vector<FaceRecord> host_faces() {
  std::vector<FaceRecord> faces;
  if (FontSetPtr set = host_font_set()) {
    for (int i = 0; i < set->nfont; ++i) {
      // Patterns that fail conversion are skipped.
      if (auto face = record_from_pattern(set->fonts[i])) faces.push_back(std::move(*face));
    }
  }
  return faces;
}

const FontDb& font_db() {
  // The static is initialised once, even with concurrent first callers, and then shared for the
  // rest of the process.
  static const FontDb DB = [] {
    FontDb db;
    for (FaceRecord& face : host_faces()) db.add(std::move(face));
    db.add(builtin_record(false, false, "LiberationSans-Regular"));
    db.add(builtin_record(true, false, "LiberationSans-Bold"));
    db.add(builtin_record(false, true, "LiberationSans-Italic"));
    db.add(builtin_record(true, true, "LiberationSans-BoldItalic"));
    return db;
  }();
  return DB;
}

// Memory-backed records are copied into a new shared buffer without any open check. A file is read
// in 64 KiB chunks, and a read error or an empty file yields nullopt.
std::optional<FontData> read_face_data(const FaceRecord& face) {
  if (!face.memory.empty()) {
    return FontData{share_bytes(Bytes(face.memory.begin(), face.memory.end())), face.index};
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(face.path.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  Bytes bytes;
  uint8_t chunk[1 << 16];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + n);
  }
  if (std::ferror(file.get()) || bytes.empty()) return std::nullopt;
  FontData font{share_bytes(std::move(bytes)), face.index};
  std::shared_ptr<const OpenFace> opened = OpenFace::open(font);
  // A file that does not open as a face, or whose character map is empty, also yields nullopt.
  if (!opened || opened->cmap().empty()) return std::nullopt;
  return font;
}

}  // namespace cv::text
