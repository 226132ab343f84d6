// Colour: colour-space conversions, colour-vision simulation and metrics, colormaps and palettes.
#pragma once

#include "python/module.h"

namespace cv::py {

// py_map_colors has two outputs. With as_bytes it fills one bytes object with the interpreter lock
// released. Otherwise it returns a list whose items are shared tuples, one per lookup-table entry
// plus one for (0, 0, 0, 0).
CV_ENTRY(py_map_colors);
// An unknown name gives None rather than an exception.
CV_ENTRY(py_colormap_table);
// Each stop must be a 2-tuple of a position and an (r, g, b). Any other length fails with a
// tuple-length error before interpolation starts.
CV_ENTRY(py_colormap_table_from_stops);
// As with colormap_table, an unknown name gives None.
CV_ENTRY(py_categorical_palette);
// A None category is passed on as an empty optional, which lists every name.
CV_ENTRY(py_list_colormaps);
CV_ENTRY(py_list_palettes);
// A failure reported by color::rgba_lut is raised as the Python exception. Otherwise the table
// bytes are returned.
CV_ENTRY(py_colormap_rgba_lut);
// Each entry from here to py_cam16ucs_to_srgb goes through convert_colour. It takes an (r, g, b)
// of 0..255 or a 3-float vector and returns a 3-tuple.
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

// Arguments bind in this order, with as_bytes keyword-only. For the list result at most 257 tuples
// are made, so a million values share them instead of needing a million tuples. For bytes, more
// than PY_SSIZE_T_MAX / 4 values raise MemoryError before the object is allocated.
inline constexpr EntryPoint MAP_COLORS{
    "map_colors",
    "values: _Floats, lut: _Bytes, vmin: float, vmax: float, norm: str, *, as_bytes: bool = False",
    "as_bytes ? bytes : list[_RGBA]",
    R"doc(Colour every value through a 256-entry RGBA lookup table, as `Scene.add_colormapped_image` does.

Runs without the interpreter lock.

Parameters
----------
values : array of float
    The data values.
lut : bytes
    1024-byte RGBA table, e.g. from `colormap_rgba_lut`.
vmin, vmax : float
    The data values that map to the first and the last entry.
norm : str
    "linear", "log", "symlog", "symlog:C" or "logit"; any other name is
    linear.
as_bytes : bool, keyword-only
    Return one bytes object instead of a list.

Returns
-------
list of (r, g, b, a), or bytes
    One colour per value; (0, 0, 0, 0) for a value the norm cannot show
    (NaN, infinite, or outside the norm's domain). With `as_bytes`, the same
    colours as 4 bytes per value (r, g, b, a), e.g. for
    `numpy.frombuffer(result, numpy.uint8).reshape(-1, 4)` or the `colors` of
    `Scene.add_markers_xform_colored`.

Raises
------
InternalFailure
    A `lut` shorter than an index it needs (1024 bytes always suffice).)doc"};
// The single name argument converts at position 0 into a std::string before the registry lookup.
inline constexpr EntryPoint COLORMAP_TABLE{"colormap_table", "name: str", "list[_RGB] | None",
                                           R"doc(The 256 (r, g, b) entries of a registered colormap.

Parameters
----------
name : str
    A name from `list_colormaps` (case-sensitive); a name ending in "_r"
    gives the table reversed.

Returns
-------
list of (r, g, b), or None for an unknown name.)doc"};
// The converted stops are copied into color::ColorStop values. The space name goes to
// color::parse_stop_space, so an unrecognised space raises no error here.
inline constexpr EntryPoint COLORMAP_TABLE_FROM_STOPS{
    "colormap_table_from_stops",
    "stops: Sequence[tuple[float, _RGB]], space: Literal[\"oklab\", \"lab\", \"linear\", \"srgb\"]",
    "list[_RGB]",
    R"doc(A 256-entry colormap interpolated between colour stops.

Parameters
----------
stops : sequence of (position, (r, g, b))
    Colours at positions, in any order; the table samples positions 0 to 1
    (stops outside still bend the curve inside). Two stops at one position
    make a hard edge.
space : {"oklab", "lab", "linear", "srgb"}
    Interpolation space; any other name means "oklab".

Returns
-------
list of 256 (r, g, b))doc"};
// The name converts to a std::string and is looked up in the palette registry as it is.
inline constexpr EntryPoint CATEGORICAL_PALETTE{
    "categorical_palette", "name: str", "list[_RGB] | None",
    R"doc(The colours of a registered categorical palette.

Parameters
----------
name : str
    A name from `list_palettes` (case-sensitive).

Returns
-------
list of (r, g, b), or None for an unknown name.)doc"};
// The Literal names the documented categories, but any string converts and is passed to the
// registry lookup as it is.
inline constexpr EntryPoint LIST_COLORMAPS{
    "list_colormaps",
    "category: Literal[\"perceptually_uniform\", \"sequential\", \"diverging\", \"cyclic\", "
    "\"miscellaneous\"] | None = None",
    "list[str]",
    R"doc(Registered colormap names, in registry order.

Parameters
----------
category : str, optional
    "perceptually_uniform", "sequential", "diverging", "cyclic" or
    "miscellaneous"; None lists every name. An unknown category gives an
    empty list. Reversed "_r" names are not listed.)doc"};
// An empty signature string: the entry point binds no argument before returning the registry
// names.
inline constexpr EntryPoint LIST_PALETTES{"list_palettes", "", "list[str]",
                                          R"doc(Registered categorical palette names.)doc"};
// Positions 0 and 1 are the table, converted to a vector of Rgb8, and alpha. The 256-entry check
// and the alpha clamping both happen in color::rgba_lut. The result is 256 entries x 4 bytes =
// 1024 bytes.
inline constexpr EntryPoint COLORMAP_RGBA_LUT{
    "colormap_rgba_lut", "table: Sequence[_RGB], alpha: float", "bytes",
    R"doc(The 1024-byte RGBA lookup table of a colormap, as drawing calls take it.

Parameters
----------
table : sequence of 256 (r, g, b)
    E.g. from `colormap_table`.
alpha : float
    Opacity of every entry, 0 to 1 (clamped; NaN gives 0).

Returns
-------
bytes
    Entry i at bytes 4i .. 4i + 3 as r, g, b, a (not premultiplied).

Raises
------
ValueError
    The table does not have exactly 256 entries.)doc"};
// As with every conversion entry here, the Signature is built once in a function-local static, and
// the one argument converts at position 0 into color::Rgb8.
inline constexpr EntryPoint SRGB_TO_OKLAB{"srgb_to_oklab", "rgb: _RGB",
                                          "tuple[float, float, float]",
                                          R"doc(Oklab (L, a, b) of an sRGB colour.

Parameters
----------
rgb : (r, g, b)
    sRGB components 0..255.

Returns
-------
(L, a, b) with L in 0..1.)doc"};
// The input converts to color::Vec3, and the Rgb8 result becomes an (r, g, b) tuple through the
// matching color_to_py overload.
inline constexpr EntryPoint OKLAB_TO_SRGB{
    "oklab_to_srgb", "lab: _Vec3", "_RGB",
    R"doc(sRGB of an Oklab colour, each channel clipped to 0..255.

Parameters
----------
lab : (L, a, b))doc"};
// The result is a color::Vec3 returned as a 3-tuple of floats.
inline constexpr EntryPoint SRGB_TO_OKLCH{
    "srgb_to_oklch", "rgb: _RGB", "tuple[float, float, float]",
    R"doc(Oklch (L, chroma, hue) of an sRGB colour; hue in degrees.)doc"};
inline constexpr EntryPoint OKLCH_TO_SRGB{
    "oklch_to_srgb", "lch: _Vec3", "_RGB",
    R"doc(sRGB of an Oklch colour (L, chroma, hue in degrees), each channel clipped to 0..255.)doc"};
inline constexpr EntryPoint SRGB_TO_LAB{
    "srgb_to_lab", "rgb: _RGB", "tuple[float, float, float]",
    R"doc(CIELAB (L*, a*, b*) of an sRGB colour, D65 white; L* in 0..100.)doc"};
inline constexpr EntryPoint LAB_TO_SRGB{
    "lab_to_srgb", "lab: _Vec3", "_RGB",
    R"doc(sRGB of a CIELAB (L*, a*, b*) colour, D65 white, each channel clipped to 0..255.)doc"};
inline constexpr EntryPoint SRGB_TO_XYZ{
    "srgb_to_xyz", "rgb: _RGB", "tuple[float, float, float]",
    R"doc(CIE XYZ of an sRGB colour, D65, scaled so that white has Y = 1.)doc"};
inline constexpr EntryPoint XYZ_TO_SRGB{
    "xyz_to_srgb", "xyz: _Vec3", "_RGB",
    R"doc(sRGB of a CIE XYZ colour (D65, white Y = 1), each channel clipped to 0..255.)doc"};
inline constexpr EntryPoint SRGB_TO_LINEAR{
    "srgb_to_linear", "rgb: _RGB", "tuple[float, float, float]",
    R"doc(Linear-light components (0..1) of an sRGB colour.)doc"};
inline constexpr EntryPoint LINEAR_TO_SRGB{
    "linear_to_srgb", "rgb: _Vec3", "_RGB",
    R"doc(sRGB of linear-light components (0..1), each channel clipped to 0..255.)doc"};
inline constexpr EntryPoint SRGB_TO_CAM16UCS{
    "srgb_to_cam16ucs", "rgb: _RGB", "tuple[float, float, float]",
    R"doc(CAM16-UCS (J', M', h) of an sRGB colour; h in degrees.)doc"};
inline constexpr EntryPoint CAM16UCS_TO_SRGB{
    "cam16ucs_to_srgb", "ucs: _Vec3", "_RGB",
    R"doc(sRGB of a CAM16-UCS (J', M', h) colour, each channel clipped to 0..255.)doc"};
// Two Rgb8 arguments at positions 0 and 1. The float result goes through to_py rather than
// color_to_py.
inline constexpr EntryPoint CAM16UCS_DISTANCE{
    "cam16ucs_distance", "a: _RGB, b: _RGB", "float",
    R"doc(Perceptual distance between two sRGB colours: Euclidean distance in CAM16-UCS.

Parameters
----------
a, b : (r, g, b)
    sRGB components 0..255.)doc"};
// The kind string is parsed by color::parse_cvd_kind. An unmatched name raises ValueError with the
// message from color::unknown_cvd_kind_message.
inline constexpr EntryPoint SIMULATE_CVD{
    "simulate_cvd", "rgb: _RGB, kind: Literal[\"protanopia\", \"deuteranopia\", \"tritanopia\"]",
    "_RGB",
    R"doc(How an sRGB colour looks with a colour-vision deficiency.

Parameters
----------
rgb : (r, g, b)
    sRGB components 0..255.
kind : {"protanopia", "deuteranopia", "tritanopia"}
    Case-sensitive.

Returns
-------
(r, g, b)

Raises
------
ValueError
    An unknown kind.)doc"};
// Uses the same kind parsing as simulate_cvd, so the same names and the same ValueError apply. The
// table converts to a vector of Rgb8.
inline constexpr EntryPoint CVD_SAFETY_RATIO{
    "cvd_safety_ratio",
    "table: Sequence[_RGB], kind: Literal[\"protanopia\", \"deuteranopia\", \"tritanopia\"]",
    "float",
    R"doc(How well a colormap keeps its colours apart under a colour-vision deficiency.

Parameters
----------
table : sequence of (r, g, b)
    The colormap entries.
kind : {"protanopia", "deuteranopia", "tritanopia"}

Returns
-------
float
    0 to 1: 1.0 when the deficiency leaves the colours as distinct as they
    were, near 0 when some pair becomes indistinguishable (at most 16
    entries are sampled); NaN for an empty table.

Raises
------
ValueError
    An unknown kind.)doc"};
// One argument, the table as a vector of Rgb8. The float result comes straight from
// color::perceptual_uniformity.
inline constexpr EntryPoint PERCEPTUAL_UNIFORMITY{"perceptual_uniformity", "table: Sequence[_RGB]",
                                                  "float",
                                                  R"doc(Evenness of a colormap's perceptual steps.

Returns
-------
float
    Coefficient of variation of the CAM16-UCS distances between neighbouring
    entries: 0 for perfectly even steps, larger for uneven ones.)doc"};

}  // namespace cv::py
