// Colour: colour-space conversions, colour-vision simulation and metrics, colormaps and palettes.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_map_colors);
CV_ENTRY(py_colormap_table);
CV_ENTRY(py_colormap_table_from_stops);
CV_ENTRY(py_categorical_palette);
CV_ENTRY(py_list_colormaps);
CV_ENTRY(py_list_palettes);
CV_ENTRY(py_colormap_rgba_lut);
CV_ENTRY(py_srgb_to_oklab);
CV_ENTRY(py_oklab_to_srgb);
CV_ENTRY(py_srgb_to_oklch);
CV_ENTRY(py_oklch_to_srgb);
CV_ENTRY(py_srgb_to_lab);
CV_ENTRY(py_lab_to_srgb);
CV_ENTRY(py_srgb_to_xyz);
CV_ENTRY(py_xyz_to_srgb);
CV_ENTRY(py_srgb_to_linear);
CV_ENTRY(py_linear_to_srgb);
CV_ENTRY(py_srgb_to_cam16ucs);
CV_ENTRY(py_cam16ucs_to_srgb);
CV_ENTRY(py_cam16ucs_distance);
CV_ENTRY(py_simulate_cvd);
CV_ENTRY(py_cvd_safety_ratio);
CV_ENTRY(py_perceptual_uniformity);

inline constexpr const char* MAP_COLORS_DOC =
    "map_colors(values, lut, vmin, vmax, norm, *, as_bytes=False)\n--\n\nOne (r, g, b, a) tuple "
    "per value: its entry of the 1024-byte RGBA lookup table under the norm, or (0, 0, 0, 0) for a "
    "value the norm cannot show. With as_bytes, the same colours as one bytes object of 4 bytes "
    "per value.";
inline constexpr const char* COLORMAP_TABLE_DOC =
    "colormap_table(name)\n--\n\nThe registered colormap's 256 (r, g, b) entries (a name ending "
    "in _r gives the table reversed), or None.";
inline constexpr const char* COLORMAP_TABLE_FROM_STOPS_DOC =
    "colormap_table_from_stops(stops, space)\n--\n\n256 (r, g, b) entries interpolated between "
    "(position, (r, g, b)) stops in the space \"oklab\", \"lab\", \"linear\" or \"srgb\".";
inline constexpr const char* CATEGORICAL_PALETTE_DOC =
    "categorical_palette(name)\n--\n\nThe registered palette's (r, g, b) colours, or None.";
inline constexpr const char* LIST_COLORMAPS_DOC =
    "list_colormaps(category=None)\n--\n\nRegistered colormap names, all or those of one "
    "category.";
inline constexpr const char* LIST_PALETTES_DOC = "list_palettes()\n--\n\nRegistered palette names.";
inline constexpr const char* COLORMAP_RGBA_LUT_DOC =
    "colormap_rgba_lut(table, alpha)\n--\n\nThe 1024-byte RGBA lookup table of a 256-entry "
    "colormap with one alpha.";
inline constexpr const char* SRGB_TO_OKLAB_DOC =
    "srgb_to_oklab(rgb)\n--\n\nOklab (L, a, b) of an sRGB byte triple.";
inline constexpr const char* OKLAB_TO_SRGB_DOC =
    "oklab_to_srgb(lab)\n--\n\nsRGB bytes of an Oklab colour (channels clipped to the gamut).";
inline constexpr const char* SRGB_TO_OKLCH_DOC =
    "srgb_to_oklch(rgb)\n--\n\nOklch (L, chroma, hue in degrees) of an sRGB byte triple.";
inline constexpr const char* OKLCH_TO_SRGB_DOC =
    "oklch_to_srgb(lch)\n--\n\nsRGB bytes of an Oklch colour.";
inline constexpr const char* SRGB_TO_LAB_DOC =
    "srgb_to_lab(rgb)\n--\n\nCIELAB (L*, a*, b*) of an sRGB byte triple, D65.";
inline constexpr const char* LAB_TO_SRGB_DOC =
    "lab_to_srgb(lab)\n--\n\nsRGB bytes of a CIELAB colour, D65.";
inline constexpr const char* SRGB_TO_XYZ_DOC =
    "srgb_to_xyz(rgb)\n--\n\nCIE XYZ (Y scale 1) of an sRGB byte triple, D65.";
inline constexpr const char* XYZ_TO_SRGB_DOC =
    "xyz_to_srgb(xyz)\n--\n\nsRGB bytes of a CIE XYZ colour (Y scale 1), D65.";
inline constexpr const char* SRGB_TO_LINEAR_DOC =
    "srgb_to_linear(rgb)\n--\n\nLinear-light components of an sRGB byte triple.";
inline constexpr const char* LINEAR_TO_SRGB_DOC =
    "linear_to_srgb(rgb)\n--\n\nsRGB bytes of linear-light components.";
inline constexpr const char* SRGB_TO_CAM16UCS_DOC =
    "srgb_to_cam16ucs(rgb)\n--\n\nCAM16-UCS (J', M', h) of an sRGB byte triple.";
inline constexpr const char* CAM16UCS_TO_SRGB_DOC =
    "cam16ucs_to_srgb(ucs)\n--\n\nsRGB bytes of a CAM16-UCS (J', M', h) colour.";
inline constexpr const char* CAM16UCS_DISTANCE_DOC =
    "cam16ucs_distance(a, b)\n--\n\nPerceptual distance between two sRGB byte triples in "
    "CAM16-UCS.";
inline constexpr const char* SIMULATE_CVD_DOC =
    "simulate_cvd(rgb, kind)\n--\n\nHow an sRGB colour looks under \"protanopia\", "
    "\"deuteranopia\" or \"tritanopia\".";
inline constexpr const char* CVD_SAFETY_RATIO_DOC =
    "cvd_safety_ratio(table, kind)\n--\n\nShare (0 to 1) of a colormap's smallest colour "
    "separation that survives the colour-vision deficiency; NaN for an empty table.";
inline constexpr const char* PERCEPTUAL_UNIFORMITY_DOC =
    "perceptual_uniformity(table)\n--\n\nCoefficient of variation of a colormap's perceptual "
    "steps (0 = perfectly even).";

}  // namespace cv::py
