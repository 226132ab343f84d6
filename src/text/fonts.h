// Which physical face a piece of text uses: the body faces (preferred sans-serif families on the
// host, built-in Liberation Sans last), the math font set, and the fallback faces for shaping.
//
// Process-wide state, each part created on first use:
//   BODY_CACHE   resolved body faces by style; emptied by set_sans_serif
//   SANS_SERIF   the configured family list (absent: default_sans_serif())
//   MATH_FONTSET false = "sans" (Fira Math), true = "stix" (STIX Two Math)
// Each has its own lock; BODY_CACHE is taken before SANS_SERIF and no other pair is ever nested.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene.h"
#include "text/builtin_fonts.h"

namespace cv::text {

struct FaceStyle {
  bool bold = false;
  bool italic = false;
  auto operator<=>(const FaceStyle&) const = default;
};

struct ResolvedFace {
  std::string family;
  std::string postscript_name;
  FontData font;
};

// The faces one math call uses.
struct MathFonts {
  std::array<FontData, 4> body;        // regular, italic, bold, bold italic
  std::vector<FontData> fallbacks;     // FALLBACK_FACES
  FontData symbol;                     // the DejaVu Sans subset
  std::optional<FontData> stix_extra;  // STIX Two Math beside Fira Math under "sans"
  FontData math;                       // the math face of the set
  bool bold = false;                   // the selector asked for bold
  bool italic = false;                 // ... for italic (or oblique)
  bool stix = false;                   // the set is "stix"
};

std::vector<std::string> default_sans_serif();

// The first family of `families` the host (or the built-in faces) has, read into a new buffer;
// built-in Liberation Sans of the style when none has a face. Never fails.
ResolvedFace resolve_from_host(const std::vector<std::string>& families, bool bold, bool italic);

// The cached body face of a style, resolving it on first request.
ResolvedFace resolve_body(bool bold, bool italic);

// The four body faces in the order regular, bold, italic, bold italic.
std::array<FontData, 4> body_faces();

// The face for a selector: "math" gives math_font(); anything else a body face, bold when it
// contains "bold", italic when it contains "italic" or "oblique".
FontData font_for_kind(std::string_view selector);

// The math face of the current set.
FontData math_font();
MathFonts math_fonts(const FontData& math, const std::array<FontData, 4>& body_faces,
                     std::string_view selector);
// math_fonts(math_font(), body_faces(), selector).
MathFonts math_fonts_for(std::string_view selector);

// FALLBACK_FACES: built once, on first call, and never changed afterwards.
const std::vector<FontData>& fallback_faces();

// Settings behind the module functions.
void set_sans_serif(std::vector<std::string> families);  // an empty list restores the default
std::vector<std::string> get_sans_serif();
bool set_mathtext_fontset(std::string_view name);  // false (nothing changed) unless sans or stix
std::string get_mathtext_fontset();

}  // namespace cv::text
