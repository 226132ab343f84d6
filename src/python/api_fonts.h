// Font settings and what the body faces resolved to.
#pragma once

#include "python/module.h"

namespace cv::py {

// The setters and getters come in pairs. The getters take no arguments and bind through bind_none
// in api_fonts.cpp.
CV_ENTRY(py_set_sans_serif);
CV_ENTRY(py_get_sans_serif);
CV_ENTRY(py_set_mathtext_fontset);
CV_ENTRY(py_get_mathtext_fontset);
CV_ENTRY(py_resolved_font_name);
CV_ENTRY(py_resolved_font_variants);
CV_ENTRY(py_body_font_bytes);

// An empty sequence restores the default list, so passing [] undoes earlier preferences; unknown
// names fall through to the built-in face.
inline constexpr EntryPoint SET_SANS_SERIF{
    "set_sans_serif", "families: Sequence[str]", "None",
    R"doc(Set the preferred sans-serif family names for the "body" faces.

The names are tried in order against the host's installed fonts (exact
family match); the built-in Liberation Sans ends the chain, so an unknown
name falls back silently. An empty list restores the default list.

Parameters
----------
families : sequence of str
    Family names, most preferred first.)doc"};
inline constexpr EntryPoint GET_SANS_SERIF{
    "get_sans_serif", "", "list[str]",
    R"doc(The preferred sans-serif family names in use, most preferred first.)doc"};
// The name is matched case-sensitively, so "STIX" raises ValueError and leaves the current set in
// place.
inline constexpr EntryPoint SET_MATHTEXT_FONTSET{
    "set_mathtext_fontset", "name: Literal[\"sans\", \"stix\"]", "None",
    R"doc(Choose the math font set used by `Scene.add_math` and the math measuring calls.

Parameters
----------
name : {"sans", "stix"}
    "sans" (Fira Math, the default) or "stix" (STIX Two Math). Case-sensitive.

Raises
------
ValueError
    Any other name; the setting is unchanged.)doc"};
inline constexpr EntryPoint GET_MATHTEXT_FONTSET{
    "get_mathtext_fontset", "", "Literal[\"sans\", \"stix\"]",
    R"doc(The math font set in use: "sans" or "stix".)doc"};
// The same face as the "body" selector of resolved_font_variants, but reported by family name
// rather than PostScript name.
inline constexpr EntryPoint RESOLVED_FONT_NAME{
    "resolved_font_name", "", "str",
    R"doc(Family name of the regular body face the preferred families resolved to.)doc"};
// Always four pairs, one per entry of VARIANTS in api_fonts.cpp, in that array's order.
inline constexpr EntryPoint RESOLVED_FONT_VARIANTS{
    "resolved_font_variants", "", "list[tuple[str, str]]",
    R"doc(The four body faces as (selector, PostScript name).

Selectors "body", "body-bold", "body-italic" and "body-bolditalic", in that
order. Two selectors with the same PostScript name resolved to the same face
(a family without that style).)doc"};
// The whole font file of the face that resolved_font_name names, obtained through the same
// resolve_body call.
inline constexpr EntryPoint BODY_FONT_BYTES{
    "body_font_bytes", "", "bytes",
    R"doc(The complete font file of the regular body face (TrueType or OpenType bytes).)doc"};

}  // namespace cv::py
