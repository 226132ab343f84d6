// Font settings and what the body faces resolved to.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_set_sans_serif);
CV_ENTRY(py_get_sans_serif);
CV_ENTRY(py_set_mathtext_fontset);
CV_ENTRY(py_get_mathtext_fontset);
CV_ENTRY(py_resolved_font_name);
CV_ENTRY(py_resolved_font_variants);
CV_ENTRY(py_body_font_bytes);

inline constexpr const char* SET_SANS_SERIF_DOC =
    "set_sans_serif(families)\n--\n\nSet the preferred sans-serif family names, tried in order "
    "against the host's fonts (built-in Liberation Sans ends the chain); an empty list restores "
    "the default.";
inline constexpr const char* GET_SANS_SERIF_DOC =
    "get_sans_serif()\n--\n\nThe preferred sans-serif family names in use.";
inline constexpr const char* SET_MATHTEXT_FONTSET_DOC =
    "set_mathtext_fontset(name)\n--\n\nChoose the math font set: 'sans' (Fira Math) or 'stix' "
    "(STIX Two Math).";
inline constexpr const char* GET_MATHTEXT_FONTSET_DOC =
    "get_mathtext_fontset()\n--\n\nThe math font set in use: 'sans' or 'stix'.";
inline constexpr const char* RESOLVED_FONT_NAME_DOC =
    "resolved_font_name()\n--\n\nFamily name of the regular body face.";
inline constexpr const char* RESOLVED_FONT_VARIANTS_DOC =
    "resolved_font_variants()\n--\n\n(selector, PostScript name) of the four body faces: body, "
    "body-bold, body-italic, body-bolditalic.";
inline constexpr const char* BODY_FONT_BYTES_DOC =
    "body_font_bytes()\n--\n\nThe whole font file of the regular body face.";

}  // namespace cv::py
