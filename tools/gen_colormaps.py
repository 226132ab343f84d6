#!/usr/bin/env python3
"""Writes src/color/colormap_data.cpp: the built-in colormap tables and categorical palettes.

Run by hand when the registry changes; the output is committed, its first line naming the command
and its second the versions of the source packages it was made with. Needs matplotlib >= 3.10,
colorcet and cmocean (generator-only dependencies, pinned in tools/requirements-gen.txt; not needed
to build or test the module):

    python tools/gen_colormaps.py [output.cpp]
    python tools/gen_colormaps.py --check    # regenerates in memory, fails unless byte-identical

`make check-generated` installs the pinned versions and runs the check.

Every map is sampled at i/255 (i = 0..255) and each channel rounded as floor(255 c + 0.5). Names
prefixed "cet_" come from colorcet, "cmo_" from cmocean, the rest from matplotlib. A few names share
one table (ALIASES). The palettes whose colours are written out below are taken as written; the
Glasbey sets come from colorcet, with the leading colours pinned below taking precedence.
"""

import math
import sys
from importlib.metadata import version
from pathlib import Path

import cmocean
import colorcet
import matplotlib
import numpy as np

ROOT = Path(__file__).resolve().parents[1]
OUTPUT = ROOT / "src" / "color" / "colormap_data.cpp"
SOURCE_PACKAGES = ("matplotlib", "colorcet", "cmocean", "numpy")

CATEGORIES = {
    "PerceptuallyUniform": "cividis inferno magma plasma viridis",
    "Sequential": (
        "Blues BuGn BuPu GnBu Grays Greens Greys OrRd Oranges PuBu PuBuGn PuRd Purples RdPu Reds "
        "Wistia YlGn YlGnBu YlOrBr YlOrRd afmhot autumn binary bone cet_bgy cet_bgyw cet_blues "
        "cet_bmw cet_bmy cet_dimgray cet_fire cet_gouldian cet_gray cet_kb cet_kbc cet_kbgyw cet_kg "
        "cet_kgy cet_kr cmo_algae cmo_amp cmo_deep cmo_dense cmo_gray cmo_haline cmo_ice cmo_matter "
        "cmo_oxy cmo_rain cmo_solar cmo_speed cmo_tempo cmo_thermal cmo_turbid cool copper "
        "gist_gray gist_grey gist_heat gist_yarg gist_yerg gray grays grey hot pink spring summer "
        "winter"
    ),
    "Diverging": (
        "BrBG PRGn PiYG PuOr RdBu RdGy RdYlBu RdYlGn Spectral berlin bwr cet_bjy cet_bkr cet_bky "
        "cet_bwy cet_coolwarm cet_cwr cet_gwv cmo_balance cmo_curl cmo_delta cmo_diff cmo_tarn "
        "coolwarm managua seismic vanimo"
    ),
    "Cyclic": "cet_colorwheel cet_isolum cmo_phase hsv twilight twilight_shifted",
    "Miscellaneous": (
        "CMRmap brg cet_rainbow cet_rainbow4 cmo_topo cubehelix flag gist_earth gist_ncar "
        "gist_rainbow gist_stern gnuplot gnuplot2 jet nipy_spectral ocean prism rainbow terrain "
        "turbo"
    ),
}

# Names that share the table of another name.
ALIASES = {
    "Grays": "Greys",
    "grays": "Greys",
    "gist_grey": "gist_gray",
    "gist_yerg": "gist_yarg",
    "grey": "gray",
}

# Entries 0, 128 and 255 that fix each of these maps' orientation.
TELLING = {
    "viridis": "440154 21918c fde725",
    "Blues": "f7fbff 6aaed6 08306b",
    "RdBu": "67001f f6f7f7 053061",
    "twilight": "e2d9e2 301437 e2d9e2",
    "jet": "000080 7dff7a 800000",
    "turbo": "30123b a4fc3c 7a0403",
    "gray": "000000 808080 ffffff",
}

# Palettes in registry order: written-out colours, or the colorcet Glasbey set of that name with
# its pinned leading colours.
PALETTES = [
    ("Accent", "7fc97f beaed4 fdc086 ffff99 386cb0 f0027f bf5b17 666666"),
    ("Dark2", "1b9e77 d95f02 7570b3 e7298a 66a61e e6ab02 a6761d 666666"),
    ("Paired", "a6cee3 1f78b4 b2df8a 33a02c fb9a99 e31a1c fdbf6f ff7f00 cab2d6 6a3d9a ffff99 b15928"),
    ("Pastel1", "fbb4ae b3cde3 ccebc5 decbe4 fed9a6 ffffcc e5d8bd fddaec f2f2f2"),
    ("Pastel2", "b3e2cd fdcdac cbd5e8 f4cae4 e6f5c9 fff2ae f1e2cc cccccc"),
    ("Set1", "e41a1c 377eb8 4daf4a 984ea3 ff7f00 ffff33 a65628 f781bf 999999"),
    ("Set2", "66c2a5 fc8d62 8da0cb e78ac3 a6d854 ffd92f e5c494 b3b3b3"),
    ("Set3", "8dd3c7 ffffb3 bebada fb8072 80b1d3 fdb462 b3de69 fccde5 d9d9d9 bc80bd ccebc5 ffed6f"),
    ("cet_glasbey", "d60000 8c3bff 018700 00acc6"),
    ("cet_glasbey_cool", "0c69ff 08954d 00cae4 49ff90"),
    ("cet_glasbey_dark", "d60000 8c3bff 018700 00acc6"),
    ("cet_glasbey_hv", "2fa1da fb4f2f e4ae38 6d904f"),
    ("cet_glasbey_light", "d60000 018700 b500ff 05acc6"),
    ("cet_glasbey_warm", "d60000 ff62f7 ac9c00 740070"),
    ("okabe_ito", "000000 e69f00 56b4e9 009e73 f0e442 0072b2 d55e00 cc79a7"),
    ("sns_bright", "023eff ff7c00 1ac938 e8000b 8b2be2 9f4800 f14cc1 a3a3a3 ffc400 00d7ff"),
    ("sns_colorblind", "0173b2 de8f05 029e73 d55e00 cc78bc ca9161 fbafe4 949494 ece133 56b4e9"),
    ("sns_dark", "001c7f b1400d 12711c 8c0800 591e71 592f0d a23582 3c3c3c b8850a 006374"),
    ("sns_deep", "4c72b0 dd8452 55a868 c44e52 8172b3 937860 da8bc3 8c8c8c ccb974 64b5cd"),
    ("sns_muted", "4878d0 ee854a 6acc64 d65f5f 956cb4 8c613c dc7ec0 797979 d5bb67 82c6e2"),
    ("sns_pastel", "a1c9f4 ffb482 8de5a1 ff9f9b d0bbff debb9b fab0e4 cfcfcf fffea3 b9f2f0"),
    ("tab10", "1f77b4 ff7f0e 2ca02c d62728 9467bd 8c564b e377c2 7f7f7f bcbd22 17becf"),
    (
        "tab20",
        "1f77b4 aec7e8 ff7f0e ffbb78 2ca02c 98df8a d62728 ff9896 9467bd c5b0d5 8c564b c49c94 "
        "e377c2 f7b6d2 7f7f7f c7c7c7 bcbd22 dbdb8d 17becf 9edae5",
    ),
    (
        "tab20b",
        "393b79 5254a3 6b6ecf 9c9ede 637939 8ca252 b5cf6b cedb9c 8c6d31 bd9e39 e7ba52 e7cb94 "
        "843c39 ad494a d6616b e7969c 7b4173 a55194 ce6dbd de9ed6",
    ),
    (
        "tab20c",
        "3182bd 6baed6 9ecae1 c6dbef e6550d fd8d3c fdae6b fdd0a2 31a354 74c476 a1d99b c7e9c0 "
        "756bb1 9e9ac8 bcbddc dadaeb 636363 969696 bdbdbd d9d9d9",
    ),
]
GLASBEY_SIZE = 256


def hex_colors(text):
    return [tuple(int(h[i : i + 2], 16) for i in (0, 2, 4)) for h in text.split()]


def to_byte(c):
    return int(math.floor(255.0 * float(c) + 0.5))


def source_colormap(name):
    if name.startswith("cet_"):
        return colorcet.cm[name[4:]]
    if name.startswith("cmo_"):
        return cmocean.cm.cmap_d[name[4:]]
    return matplotlib.colormaps[name]


def sample(name):
    cmap = source_colormap(name)
    rgba = cmap(np.arange(256) / 255.0)
    return [tuple(to_byte(c) for c in row[:3]) for row in rgba]


def glasbey(name, pinned):
    colors = getattr(colorcet, name[4:])
    out = []
    for c in colors:
        if isinstance(c, str):
            out.append(tuple(int(c[i : i + 2], 16) for i in (1, 3, 5)))
        else:
            out.append(tuple(to_byte(v) for v in c))
    assert len(out) == GLASBEY_SIZE, name
    for i, listed in enumerate(pinned):
        if out[i] != listed:
            print(f"note: {name}[{i}] package {out[i]} -> listed {listed}", file=sys.stderr)
            out[i] = listed
    return out


def check_palette_against_package(name, colors):
    """Reports (does not change) written-out palette colours that matplotlib gives differently."""
    if name not in matplotlib.colormaps:
        return
    cmap = matplotlib.colormaps[name]
    listed = getattr(cmap, "colors", None)
    if listed is None:
        return
    ours = [tuple(to_byte(v) for v in matplotlib.colors.to_rgb(c)) for c in listed]
    if ours != colors:
        print(f"note: palette {name} differs from the package; the listed colours hold", file=sys.stderr)


def registry():
    entries = []
    for category, names in CATEGORIES.items():
        entries += [(name, category) for name in names.split()]
    entries.sort(key=lambda e: e[0].encode("ascii"))
    assert len(entries) == 127 and len({n for n, _ in entries}) == 127
    return entries


def build():
    entries = registry()
    table_index, tables, table_names = {}, [], []
    for name, _ in entries:
        if name in ALIASES:
            continue
        table_index[name] = len(tables)
        tables.append(sample(name))
        table_names.append(name)
    for alias, target in ALIASES.items():
        table_index[alias] = table_index[target]
    assert len(tables) == 122
    for name, telling in TELLING.items():
        table = tables[table_index[name]]
        got = [table[0], table[128], table[255]]
        assert got == hex_colors(telling), (name, got)

    palettes = []
    for name, text in PALETTES:
        listed = hex_colors(text)
        if name.startswith("cet_glasbey"):
            colors = glasbey(name, listed)
        else:
            colors = listed
            check_palette_against_package(name, colors)
        palettes.append((name, colors))
    assert len(palettes) == 25
    return entries, table_index, tables, table_names, palettes


def byte_rows(colors, per_line):
    for start in range(0, len(colors), per_line):
        chunk = colors[start : start + per_line]
        yield "    " + ", ".join(f"{r}, {g}, {b}" for r, g, b in chunk) + ","


def render(entries, table_index, tables, table_names, palettes):
    out = [
        "// Generated by `python tools/gen_colormaps.py`: do not edit.",
        "// Sources: " + source_versions() + ".",
        '#include "color/colormap_data.h"',
        "",
        "namespace cv::color::colormap_data {",
        "",
        "// clang-format off",
        f"const uint8_t TABLES[{len(tables)} * TABLE_BYTES] = {{",
    ]
    for name, table in zip(table_names, tables):
        out.append(f"    // {name}")
        out += byte_rows(table, 6)
    out += ["};", "", f"const ColormapEntry COLORMAPS[{len(entries)}] = {{"]
    for name, category in entries:
        out.append(f'    {{"{name}", {table_index[name]}, Category::{category}}},')
    total = sum(len(c) for _, c in palettes)
    out += ["};", "", f"const uint8_t PALETTE_BYTES[{total} * 3] = {{"]
    for name, colors in palettes:
        out.append(f"    // {name}")
        out += byte_rows(colors, 6)
    out += ["};", "", f"const PaletteEntry PALETTES[{len(palettes)}] = {{"]
    offset = 0
    for name, colors in palettes:
        out.append(f'    {{"{name}", {offset}, {len(colors)}}},')
        offset += len(colors)
    out += ["};", "// clang-format on", "", "}  // namespace cv::color::colormap_data", ""]
    return "\n".join(out)


def source_versions():
    return ", ".join(f"{name} {version(name)}" for name in SOURCE_PACKAGES)


def check():
    """Exit status 0 when regenerating gives the committed bytes."""
    committed = OUTPUT.read_bytes()
    if render(*build()).encode() == committed:
        print(f"{OUTPUT.relative_to(ROOT)} regenerates byte for byte")
        return 0
    recorded = committed.split(b"\n", 2)[1].decode(errors="replace")
    print(f"{OUTPUT.relative_to(ROOT)} differs from what the generator writes now.\n"
          f"  committed: {recorded}\n  installed: {source_versions()}", file=sys.stderr)
    return 1


def main():
    mpl_version = tuple(int(p) for p in matplotlib.__version__.split(".")[:2])
    assert mpl_version >= (3, 10), "matplotlib >= 3.10 is needed (berlin, managua, vanimo)"
    if sys.argv[1:] == ["--check"]:
        sys.exit(check())
    output = Path(sys.argv[1]) if len(sys.argv) > 1 else OUTPUT
    output.write_text(render(*build()))
    print(f"wrote {output}")


if __name__ == "__main__":
    main()
