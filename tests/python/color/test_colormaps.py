import math

import numpy as np
import pytest

import _corvanta_core as cc


def hexes(text):
    return [tuple(int(h[i : i + 2], 16) for i in (0, 2, 4)) for h in text.split()]


CATEGORY_SIZES = {
    "perceptually_uniform": 5,
    "sequential": 69,
    "diverging": 27,
    "cyclic": 6,
    "miscellaneous": 20,
}


def test_registry_names_and_categories():
    names = cc.list_colormaps()
    assert names == cc.list_colormaps(None) == cc.list_colormaps(category=None)
    assert len(names) == 127 and len(set(names)) == 127
    assert names[:3] == ["Blues", "BrBG", "BuGn"]
    assert names == sorted(names, key=lambda n: n.encode("ascii"))
    assert not [n for n in names if n.endswith("_r")]
    by_category = {c: cc.list_colormaps(c) for c in CATEGORY_SIZES}
    assert {c: len(v) for c, v in by_category.items()} == CATEGORY_SIZES
    assert sorted(sum(by_category.values(), [])) == sorted(names)
    assert by_category["cyclic"] == [
        "cet_colorwheel", "cet_isolum", "cmo_phase", "hsv", "twilight", "twilight_shifted"
    ]  # fmt: skip
    assert by_category["perceptually_uniform"] == ["cividis", "inferno", "magma", "plasma", "viridis"]
    for other in ["Cyclic", "", "sequential ", "all"]:
        assert cc.list_colormaps(other) == []


@pytest.mark.parametrize(
    "name, telling",
    [
        ("viridis", "440154 21918c fde725"),
        ("Blues", "f7fbff 6aaed6 08306b"),
        ("RdBu", "67001f f6f7f7 053061"),
        ("twilight", "e2d9e2 301437 e2d9e2"),
        ("jet", "000080 7dff7a 800000"),
        ("turbo", "30123b a4fc3c 7a0403"),
        ("gray", "000000 808080 ffffff"),
    ],
)
def test_telling_entries(name, telling):
    table = cc.colormap_table(name)
    assert [table[0], table[128], table[255]] == hexes(telling)


def test_every_table_has_256_byte_triples():
    for name in cc.list_colormaps():
        table = cc.colormap_table(name=name)
        assert len(table) == 256
        assert all(type(c) is tuple and len(c) == 3 for c in table)
        assert all(0 <= v <= 255 and type(v) is int for c in table for v in c)


@pytest.mark.parametrize(
    "names", [("Grays", "Greys", "grays"), ("gist_gray", "gist_grey"), ("gist_yarg", "gist_yerg"), ("gray", "grey")]
)
def test_aliases_share_a_table(names):
    tables = [cc.colormap_table(n) for n in names]
    assert all(t == tables[0] for t in tables)


def test_reversed_names_and_misses():
    viridis = cc.colormap_table("viridis")
    assert cc.colormap_table("viridis_r") == viridis[::-1]
    assert cc.colormap_table("Greys_r") == cc.colormap_table("grays")[::-1]
    for missing in ["viridis_r_r", "Viridis", "_r", "r", "", "viridis ", "nope_r"]:
        assert cc.colormap_table(missing) is None


PALETTES = {
    "Accent": "7fc97f beaed4 fdc086 ffff99 386cb0 f0027f bf5b17 666666",
    "Dark2": "1b9e77 d95f02 7570b3 e7298a 66a61e e6ab02 a6761d 666666",
    "Paired": "a6cee3 1f78b4 b2df8a 33a02c fb9a99 e31a1c fdbf6f ff7f00 cab2d6 6a3d9a ffff99 b15928",
    "Pastel1": "fbb4ae b3cde3 ccebc5 decbe4 fed9a6 ffffcc e5d8bd fddaec f2f2f2",
    "Pastel2": "b3e2cd fdcdac cbd5e8 f4cae4 e6f5c9 fff2ae f1e2cc cccccc",
    "Set1": "e41a1c 377eb8 4daf4a 984ea3 ff7f00 ffff33 a65628 f781bf 999999",
    "Set2": "66c2a5 fc8d62 8da0cb e78ac3 a6d854 ffd92f e5c494 b3b3b3",
    "Set3": "8dd3c7 ffffb3 bebada fb8072 80b1d3 fdb462 b3de69 fccde5 d9d9d9 bc80bd ccebc5 ffed6f",
    "cet_glasbey": "d60000 8c3bff 018700 00acc6",
    "cet_glasbey_cool": "0c69ff 08954d 00cae4 49ff90",
    "cet_glasbey_dark": "d60000 8c3bff 018700 00acc6",
    "cet_glasbey_hv": "2fa1da fb4f2f e4ae38 6d904f",
    "cet_glasbey_light": "d60000 018700 b500ff 05acc6",
    "cet_glasbey_warm": "d60000 ff62f7 ac9c00 740070",
    "okabe_ito": "000000 e69f00 56b4e9 009e73 f0e442 0072b2 d55e00 cc79a7",
    "sns_bright": "023eff ff7c00 1ac938 e8000b 8b2be2 9f4800 f14cc1 a3a3a3 ffc400 00d7ff",
    "sns_colorblind": "0173b2 de8f05 029e73 d55e00 cc78bc ca9161 fbafe4 949494 ece133 56b4e9",
    "sns_dark": "001c7f b1400d 12711c 8c0800 591e71 592f0d a23582 3c3c3c b8850a 006374",
    "sns_deep": "4c72b0 dd8452 55a868 c44e52 8172b3 937860 da8bc3 8c8c8c ccb974 64b5cd",
    "sns_muted": "4878d0 ee854a 6acc64 d65f5f 956cb4 8c613c dc7ec0 797979 d5bb67 82c6e2",
    "sns_pastel": "a1c9f4 ffb482 8de5a1 ff9f9b d0bbff debb9b fab0e4 cfcfcf fffea3 b9f2f0",
    "tab10": "1f77b4 ff7f0e 2ca02c d62728 9467bd 8c564b e377c2 7f7f7f bcbd22 17becf",
    "tab20": "1f77b4 aec7e8 ff7f0e ffbb78 2ca02c 98df8a d62728 ff9896 9467bd c5b0d5 8c564b c49c94 "
    "e377c2 f7b6d2 7f7f7f c7c7c7 bcbd22 dbdb8d 17becf 9edae5",
    "tab20b": "393b79 5254a3 6b6ecf 9c9ede 637939 8ca252 b5cf6b cedb9c 8c6d31 bd9e39 e7ba52 e7cb94 "
    "843c39 ad494a d6616b e7969c 7b4173 a55194 ce6dbd de9ed6",
    "tab20c": "3182bd 6baed6 9ecae1 c6dbef e6550d fd8d3c fdae6b fdd0a2 31a354 74c476 a1d99b c7e9c0 "
    "756bb1 9e9ac8 bcbddc dadaeb 636363 969696 bdbdbd d9d9d9",
}


def test_palettes():
    assert cc.list_palettes() == list(PALETTES)
    for name, text in PALETTES.items():
        colors = cc.categorical_palette(name)
        listed = hexes(text)
        if name.startswith("cet_glasbey"):
            assert len(colors) == 256 and len(set(colors)) == 256
            assert colors[:4] == listed
        else:
            assert colors == listed
    for missing in ["tab10_r", "Tab10", "glasbey", "viridis", ""]:
        assert cc.categorical_palette(missing) is None


BLACK, WHITE = (0, 0, 0), (255, 255, 255)
SPACES = ["oklab", "lab", "linear", "srgb", "OKLAB", "whatever"]


@pytest.mark.parametrize("space", SPACES)
def test_single_stop_fills_the_table(space):
    for position in [0.5, -3.0, 7.0, float("nan")]:
        assert cc.colormap_table_from_stops([(position, (12, 200, 77))], space) == [(12, 200, 77)] * 256


def test_black_to_white_ramps():
    srgb = cc.colormap_table_from_stops([(0.0, BLACK), (1.0, WHITE)], "srgb")
    assert srgb == [(i, i, i) for i in range(256)]
    linear = cc.colormap_table_from_stops(stops=[(0.0, BLACK), (1.0, WHITE)], space="linear")
    assert linear[127] == (187, 187, 187) and linear[128] == (188, 188, 188)
    for space in ["oklab", "lab"]:
        ramp = cc.colormap_table_from_stops([(0.0, BLACK), (1.0, WHITE)], space)
        assert ramp[0] == BLACK and ramp[255] == WHITE
        grey = [c[0] for c in ramp]
        assert grey == sorted(grey) and all(c[0] == c[1] == c[2] for c in ramp)


def test_unknown_space_is_oklab():
    stops = [(0.0, (255, 0, 0)), (1.0, (0, 0, 255))]
    oklab = cc.colormap_table_from_stops(stops, "oklab")
    assert cc.colormap_table_from_stops(stops, "Lab") == oklab
    assert cc.colormap_table_from_stops(stops, "lab") != oklab


@pytest.mark.parametrize("space", SPACES[:4])
def test_stop_order_does_not_matter(space):
    stops = [(0.0, (255, 0, 0)), (0.3, (0, 128, 0)), (0.7, (10, 20, 200)), (1.0, WHITE)]
    want = cc.colormap_table_from_stops(stops, space)
    assert cc.colormap_table_from_stops(stops[::-1], space) == want
    assert cc.colormap_table_from_stops(tuple(stops[2:] + stops[:2]), space) == want


def test_hard_edge_and_positions_outside_the_unit_range():
    red, blue = (255, 0, 0), (0, 0, 255)
    edge = cc.colormap_table_from_stops([(0.0, red), (0.5, red), (0.5, blue), (1.0, blue)], "srgb")
    assert edge[:128] == [red] * 128 and edge[128:] == [blue] * 128
    # Equal positions keep their input order, whichever way the rest is sorted.
    flipped = cc.colormap_table_from_stops([(1.0, blue), (0.5, red), (0.5, blue), (0.0, red)], "srgb")
    assert flipped == edge
    wide = cc.colormap_table_from_stops([(-1.0, BLACK), (2.0, WHITE)], "srgb")
    assert wide[0] == (85, 85, 85) and wide[255] == (170, 170, 170)


def test_stop_errors():
    with pytest.raises(BaseException) as info:
        cc.colormap_table_from_stops([], "oklab")
    assert not isinstance(info.value, Exception)
    assert str(info.value) == "table_from_stops needs at least one stop"
    with pytest.raises(TypeError, match=r"^argument 'stops': "):
        cc.colormap_table_from_stops("ab", "srgb")
    with pytest.raises(TypeError, match=r"^argument 'stops': 'list' object is not an instance of 'tuple'"):
        cc.colormap_table_from_stops([[0.0, BLACK]], "srgb")
    with pytest.raises(ValueError, match="expected tuple of length 2, but got tuple of length 3"):
        cc.colormap_table_from_stops([(0.0, 0, BLACK)], "srgb")
    with pytest.raises(TypeError, match=r"^argument 'space': "):
        cc.colormap_table_from_stops([(0.0, BLACK)], None)


def test_rgba_lut():
    table = cc.colormap_table("viridis")
    for alpha, a in [(0.5, 128), (2.0, 255), (-1.0, 0), (float("nan"), 0), (1.0, 255), (0.2, 51)]:
        lut = cc.colormap_rgba_lut(table, alpha)
        assert type(lut) is bytes and len(lut) == 1024
        assert lut[3::4] == bytes([a]) * 256
        assert [tuple(lut[4 * i : 4 * i + 3]) for i in range(256)] == table
    for wrong in [table[:255], table + [(0, 0, 0)], []]:
        with pytest.raises(ValueError, match="^colormap_rgba_lut needs exactly 256 entries$"):
            cc.colormap_rgba_lut(wrong, 1.0)
    with pytest.raises(TypeError, match=r"^argument 'alpha': "):
        cc.colormap_rgba_lut(table, "1")


# A table whose entry i is (i, 255 - i, i // 2, 200), so a colour tells its index.
LUT = bytes(v for i in range(256) for v in (i, 255 - i, i // 2, 200))
NONE = (0, 0, 0, 0)
INF = float("inf")
NAN = float("nan")


def entry(i):
    return (i, 255 - i, i // 2, 200)


@pytest.mark.parametrize(
    "norm, vmin, vmax, values, indices",
    [
        ("linear", 0.0, 10.0, [0.0, 5.0, 10.0, -1.0, 11.0, 2.5], [0, 128, 255, 0, 255, 64]),
        ("nonsense", 0.0, 10.0, [5.0, 1.0], [128, 26]),
        ("linear", 3.0, 3.0, [3.0, 3.5, 4.0, 100.0, 2.0], [0, 128, 255, 255, 0]),
        ("log", 1.0, 100.0, [1.0, 10.0, 100.0, 1000.0, 0.5, 0.0, -5.0], [0, 128, 255, 255, 0, None, None]),
        ("Log", 1.0, 100.0, [10.0, -5.0], [23, 0]),  # not a norm name: linear
        ("log", 0.0, 100.0, [1e-300, 5.0, 1e300, 0.0, -1.0], [0, 0, 0, None, None]),
        ("symlog", -10.0, 10.0, [0.0, 1.0, -10.0, 10.0, 100.0], [128, 195, 0, 255, 255]),
        ("symlog:0.5", -1.0, 1.0, [0.0, -1.0, 1.0], [128, 0, 255]),
        ("logit", 0.1, 0.9, [0.5, 0.1, 0.9, 0.0, 1.0, 0.05], [128, 0, 255, None, None, 0]),
        ("linear", 0.0, 1.0, [NAN, INF, -INF], [None, None, None]),
        ("linear", NAN, 1.0, [0.5], [0]),
    ],
)
def test_map_colors_with_each_norm(norm, vmin, vmax, values, indices):
    want = [NONE if i is None else entry(i) for i in indices]
    assert cc.map_colors(values, LUT, vmin, vmax, norm) == want
    assert cc.map_colors(values=np.array(values), lut=list(LUT), vmin=vmin, vmax=vmax, norm=norm) == want


def test_map_colors_large_input_keeps_order():
    values = np.linspace(-1.0, 2.0, 300_001)
    values[::7] = np.nan
    got = cc.map_colors(values, LUT, 0.0, 1.0, "linear")
    assert len(got) == values.size
    u = np.clip(np.nan_to_num(values), 0.0, 1.0)
    index = np.floor(u.astype(np.float32) * np.float32(255) + np.float32(0.5)).astype(int)
    for i in [0, 1, 7, 100_000, 100_001, 150_002, 300_000]:
        assert got[i] == (NONE if math.isnan(values[i]) else entry(index[i]))


def test_map_colors_takes_every_float_array_form():
    from array import array

    values = np.array([0.25, -1.0, NAN, 0.5, 2.0, 0.75])
    want = cc.map_colors(values.tolist(), LUT, 0.0, 1.0, "linear")
    assert want == [entry(64), entry(0), NONE, entry(128), entry(255), entry(191)]
    wide = np.repeat(values, 2)
    for form in [values, wide[::2], values.astype(np.float32), values.astype(">f8"), array("d", values), tuple(values)]:
        assert cc.map_colors(form, LUT, 0.0, 1.0, "linear") == want


def test_map_colors_errors():
    short = LUT[:8]  # entries 0 and 1 only
    assert cc.map_colors([0.0, 0.001, NAN], short, 0.0, 1.0, "linear") == [entry(0), entry(0), NONE]
    for values in [[0.0, 1.0], np.r_[np.zeros(200_000), 1.0]]:  # one chunk, and a failure chunks in
        with pytest.raises(BaseException) as info:
            cc.map_colors(values, short, 0.0, 1.0, "linear")
        assert not isinstance(info.value, Exception)
        assert str(info.value).startswith("index out of bounds")
    import gc

    gc.collect()
    with pytest.raises(TypeError, match=r"^argument 'values': "):
        cc.map_colors("0.5", LUT, 0.0, 1.0, "linear")
    with pytest.raises(TypeError, match=r"^argument 'lut': "):
        cc.map_colors([0.5], "abc", 0.0, 1.0, "linear")
    with pytest.raises(OverflowError):
        cc.map_colors([0.5], [256], 0.0, 1.0, "linear")
    with pytest.raises(TypeError, match=r"^argument 'norm': "):
        cc.map_colors([0.5], LUT, 0.0, 1.0, None)
    assert cc.map_colors([], LUT, 0.0, 1.0, "linear") == []
