import math

import pytest

import _corvanta_core as cc

KINDS = ["protanopia", "deuteranopia", "tritanopia"]

# Reference simulations from colour-science's Machado (2009) matrices at severity 1
# (tools/gen_color_fixtures.py).
CVD = [
    ((255, 0, 0), "protanopia", (109, 95, 0)),
    ((0, 255, 0), "protanopia", (255, 229, 0)),
    ((12, 200, 77), "protanopia", (202, 181, 63)),
    ((250, 128, 114), "protanopia", (157, 148, 112)),
    ((255, 0, 0), "deuteranopia", (163, 144, 0)),
    ((0, 255, 0), "deuteranopia", (239, 214, 58)),
    ((12, 200, 77), "deuteranopia", (184, 168, 88)),
    ((250, 128, 114), "deuteranopia", (187, 174, 112)),
    ((255, 0, 0), "tritanopia", (255, 0, 15)),
    ((0, 255, 0), "tritanopia", (0, 247, 217)),
    ((12, 200, 77), "tritanopia", (0, 195, 174)),
    ((250, 128, 114), "tritanopia", (255, 108, 125)),
]


@pytest.mark.parametrize("rgb, kind, want", CVD)
def test_simulation_matches_the_reference(rgb, kind, want):
    assert cc.simulate_cvd(rgb, kind) == want


@pytest.mark.parametrize("kind", KINDS)
def test_white_and_black_are_unchanged(kind):
    assert cc.simulate_cvd((255, 255, 255), kind) == (255, 255, 255)
    assert cc.simulate_cvd(rgb=(0, 0, 0), kind=kind) == (0, 0, 0)


@pytest.mark.parametrize(
    "kind, text",
    [
        ("Protanopia", 'unknown CVD kind "Protanopia"'),
        ("", 'unknown CVD kind ""'),
        ('say "hi"\\', 'unknown CVD kind "say \\"hi\\"\\\\"'),
        ("a\nb\tc\x01", 'unknown CVD kind "a\\nb\\tc\\u{01}"'),
    ],
)
def test_unknown_kind(kind, text):
    for call in [
        lambda: cc.simulate_cvd((1, 2, 3), kind),
        lambda: cc.cvd_safety_ratio([], kind),  # the kind is checked before the table is looked at
    ]:
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value) == text


def test_argument_errors():
    with pytest.raises(TypeError, match=r"^argument 'rgb': "):
        cc.simulate_cvd([1, 2, 3], "protanopia")
    with pytest.raises(TypeError, match=r"^argument 'kind': "):
        cc.simulate_cvd((1, 2, 3), None)
    with pytest.raises(TypeError, match=r"^argument 'table': "):
        cc.cvd_safety_ratio("abc", "protanopia")
    with pytest.raises(TypeError, match=r"^argument 'table': "):
        cc.perceptual_uniformity([[1, 2, 3]])


def test_safety_ratio_edge_cases():
    assert math.isnan(cc.cvd_safety_ratio([], "protanopia"))
    assert cc.cvd_safety_ratio([(40, 90, 160)] * 256, "deuteranopia") == 1.0
    # A single colour has no pair to confuse.
    assert cc.cvd_safety_ratio([(255, 0, 0)], "protanopia") == 1.0
    # Red and green collapse onto near-identical yellows under deuteranopia, not under tritanopia.
    pair = [(200, 60, 40), (90, 130, 30)]
    assert cc.cvd_safety_ratio(pair, "deuteranopia") < 0.2
    assert cc.cvd_safety_ratio(table=pair, kind="tritanopia") > 0.5


def test_safety_ratio_samples_16_entries_including_both_ends():
    viridis = cc.colormap_table("viridis")
    table = viridis[::15]  # 18 entries, the last one viridis[255]
    assert len(table) == 18
    base = cc.cvd_safety_ratio(table, "protanopia")
    # 17 entries sample 0, 1, ..., 14 and 16: entry 15 is never looked at, entry 16 always is.
    seventeen = table[:17]
    skip = seventeen[:15] + [seventeen[14]] + seventeen[16:]  # a repeat that is not sampled
    assert cc.cvd_safety_ratio(skip, "protanopia") == cc.cvd_safety_ratio(seventeen, "protanopia")
    last = seventeen[:16] + [seventeen[14]]  # the last entry repeats a sampled one
    assert cc.cvd_safety_ratio(last, "protanopia") == 1.0
    assert 0.0 <= base <= 1.0


def test_metrics_on_real_colormaps():
    tables = {n: cc.colormap_table(n) for n in ["viridis", "cividis", "jet", "gray", "hsv"]}
    for name, table in tables.items():
        for kind in KINDS:
            assert 0.0 <= cc.cvd_safety_ratio(table, kind) <= 1.0, (name, kind)
    # cividis is built to survive colour-vision deficiency; jet is not.
    assert cc.cvd_safety_ratio(tables["cividis"], "deuteranopia") > 0.85
    assert cc.cvd_safety_ratio(tables["jet"], "deuteranopia") < 0.35
    assert cc.cvd_safety_ratio(tables["gray"], "protanopia") == pytest.approx(1.0, abs=1e-9)
    uniformity = {n: cc.perceptual_uniformity(t) for n, t in tables.items()}
    assert uniformity["gray"] > 0.0
    assert uniformity["viridis"] < uniformity["jet"] < uniformity["hsv"]
    # The reference computation with colour-science's CAM16-UCS gives 0.24553 for viridis.
    assert uniformity["viridis"] == pytest.approx(0.245532, abs=1e-5)


def test_uniformity_edge_cases_and_its_definition():
    assert cc.perceptual_uniformity([]) == 0.0
    assert cc.perceptual_uniformity([(0, 0, 0), (255, 255, 255)]) == 0.0
    assert cc.perceptual_uniformity([(9, 99, 199)] * 50) == 0.0
    # Two steps: the coefficient of variation is |d1 - d2| / (d1 + d2).
    a, b, c = (0, 0, 0), (100, 30, 30), (255, 255, 255)
    d1, d2 = cc.cam16ucs_distance(a, b), cc.cam16ucs_distance(b, c)
    assert cc.perceptual_uniformity(table=[a, b, c]) == pytest.approx(abs(d1 - d2) / (d1 + d2), rel=1e-12)
