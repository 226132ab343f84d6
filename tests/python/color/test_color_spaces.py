import math

import pytest

import _corvanta_core as cc

# Reference values from the colour-science package (tools/gen_color_fixtures.py): CIELAB and Oklab
# of the colour's XYZ, and CAM16-UCS (J', M', h) under D65, La 40, Yb 20, average surround.
ORACLE = [
    ((255, 255, 255), (100.000004, -0.000017, 0.000007), (1.000000, -0.000010, -0.000086), (100.000000, 1.855615, 209.522401)),
    ((255, 0, 0), (53.240794, 80.092460, 67.203197), (0.627987, 0.224840, 0.125799), (59.386480, 51.812471, 27.412518)),
    ((0, 255, 0), (87.734722, -86.182716, 83.179321), (0.866433, -0.233916, 0.179418), (86.639283, 50.309285, 141.934515)),
    ((0, 0, 255), (32.297011, 79.187520, -107.860162), (0.451978, -0.032430, -0.311611), (36.448136, 43.992747, 282.818499)),
    ((128, 128, 128), (53.585016, -0.000010, 0.000004), (0.599871, -0.000006, -0.000052), (56.441539, 1.235835, 209.523421)),
    ((12, 200, 77), (70.815465, -66.542877, 48.871456), (0.726456, -0.178522, 0.114715), (71.347885, 41.103560, 148.017030)),
    ((250, 128, 114), (67.264093, 45.226469, 29.094270), (0.735020, 0.133686, 0.071215), (72.131302, 31.991520, 25.591075)),
    ((30, 60, 90), (24.467136, -0.566579, -21.298154), (0.348202, -0.021719, -0.060150), (26.471146, 19.059009, 253.078612)),
    ((200, 180, 20), (72.875031, -7.549367, 72.276107), (0.763622, -0.030014, 0.152887), (75.349469, 33.142835, 102.176860)),
    ((3, 2, 1), (0.586871, 0.122447, 0.470596), (0.086871, 0.002184, 0.008095), (2.906563, 2.757560, 74.915425)),
]  # fmt: skip


def close(got, want, tol):
    return all(abs(g - w) <= tol for g, w in zip(got, want))


@pytest.mark.parametrize("rgb, lab, oklab, ucs", ORACLE)
def test_conversions_match_the_reference(rgb, lab, oklab, ucs):
    assert close(cc.srgb_to_lab(rgb), lab, 1e-4)
    # The reference goes through XYZ with its own matrices: agreement to the fourth decimal.
    assert close(cc.srgb_to_oklab(rgb), oklab, 2e-4)
    assert close(cc.srgb_to_cam16ucs(rgb), ucs, 1e-4)
    L, chroma, hue = cc.srgb_to_oklch(rgb)
    assert L == pytest.approx(oklab[0], abs=2e-4)
    assert chroma == pytest.approx(math.hypot(oklab[1], oklab[2]), abs=2e-4)
    if chroma > 1e-3:
        assert hue == pytest.approx(math.degrees(math.atan2(oklab[2], oklab[1])) % 360, abs=0.1)


def test_cam16ucs_distance_is_the_cartesian_distance_of_the_reference_points():
    def point(ucs):
        j, m, h = ucs
        return (j, m * math.cos(math.radians(h)), m * math.sin(math.radians(h)))

    for (a, _, _, ua), (b, _, _, ub) in zip(ORACLE, ORACLE[1:]):
        want = math.dist(point(ua), point(ub))
        assert cc.cam16ucs_distance(a, b) == pytest.approx(want, abs=1e-3)
        assert cc.cam16ucs_distance(a=b, b=a) == cc.cam16ucs_distance(a, b)
        assert cc.cam16ucs_distance(a, a) == 0.0


GRID = [(r, g, b) for r in range(0, 256, 17) for g in range(0, 256, 17) for b in range(0, 256, 17)]


@pytest.mark.parametrize(
    "forward, back",
    [
        (cc.srgb_to_linear, cc.linear_to_srgb),
        (cc.srgb_to_xyz, cc.xyz_to_srgb),
        (cc.srgb_to_lab, cc.lab_to_srgb),
        (cc.srgb_to_oklab, cc.oklab_to_srgb),
        (cc.srgb_to_oklch, cc.oklch_to_srgb),
        (cc.srgb_to_cam16ucs, cc.cam16ucs_to_srgb),
    ],
)
def test_round_trips_over_a_grid(forward, back):
    assert [c for c in GRID if back(forward(c)) != c] == []


NAN = float("nan")


@pytest.mark.parametrize(
    "fn, arg, want",
    [
        (cc.srgb_to_linear, (255, 255, 255), (1.0, 1.0, 1.0)),
        (cc.srgb_to_linear, (0, 0, 0), (0.0, 0.0, 0.0)),
        (cc.linear_to_srgb, (2.0, -1.0, NAN), (255, 0, 0)),
        # The clamp removes the rounding excess of the matrix rows.
        (cc.srgb_to_xyz, (255, 255, 255), (0.95047, 1.0, 1.08883)),
        (cc.srgb_to_oklch, (0, 0, 0), (0.0, 0.0, 0.0)),
        (cc.srgb_to_cam16ucs, (0, 0, 0), (0.0, 0.0, 0.0)),
        (cc.cam16ucs_to_srgb, (0.0, 0.0, 0.0), (0, 0, 0)),
        # Non-finite and out-of-range input is clipped, never an error.
        (cc.xyz_to_srgb, (0.0, 2.0, -1.0), (0, 255, 0)),
        (cc.xyz_to_srgb, (NAN, 0.0, 0.0), (0, 0, 0)),
        (cc.lab_to_srgb, (NAN, NAN, NAN), (0, 0, 0)),
        (cc.lab_to_srgb, (1000.0, 0.0, 0.0), (255, 255, 255)),
        (cc.oklab_to_srgb, (NAN, 0.0, 0.0), (0, 0, 0)),
        (cc.oklch_to_srgb, (1.0, NAN, 40.0), (255, 255, 255)),  # NaN chroma is 0
        (cc.oklch_to_srgb, (1.0, -0.5, 40.0), (255, 255, 255)),  # so is a negative one
        (cc.cam16ucs_to_srgb, (NAN, 10.0, 0.0), (0, 0, 0)),
        (cc.cam16ucs_to_srgb, (-5.0, 10.0, 0.0), (0, 0, 0)),
    ],
)
def test_exact_values_clamps_and_nan(fn, arg, want):
    assert fn(arg) == want


def test_hue_is_reduced_and_taken_modulo_360():
    grey = cc.srgb_to_oklch((128, 128, 128))
    assert grey[1] < 1e-7 and 0.0 <= grey[2] < 360.0
    assert cc.oklch_to_srgb((0.6, 0.1, 30.0)) == cc.oklch_to_srgb((0.6, 0.1, 390.0))
    assert cc.oklch_to_srgb((0.6, 0.1, 30.0)) == cc.oklch_to_srgb((0.6, 0.1, -330.0))
    ucs = cc.srgb_to_cam16ucs((250, 128, 114))
    assert cc.cam16ucs_to_srgb((ucs[0], ucs[1], ucs[2] + 720.0)) == (250, 128, 114)
    for rgb in GRID:
        assert 0.0 <= cc.srgb_to_cam16ucs(rgb)[2] < 360.0
        assert 0.0 <= cc.srgb_to_oklch(rgb)[2] < 360.0


def test_out_of_gamut_oklab_clips_each_channel():
    # A red beyond sRGB: the red channel saturates, the others clip at 0 independently.
    r, g, b = cc.oklab_to_srgb((0.7, 0.35, 0.2))
    assert r == 255 and g == 0 and b == 0
    assert cc.oklab_to_srgb((0.0, 0.0, 0.0)) == (0, 0, 0)


@pytest.mark.parametrize(
    "call, exc, text",
    [
        (lambda: cc.srgb_to_lab([1, 2, 3]), TypeError,
         "argument 'rgb': 'list' object is not an instance of 'tuple'"),
        (lambda: cc.srgb_to_lab((1, 2, 256)), OverflowError,
         "out of range integral type conversion attempted"),
        (lambda: cc.srgb_to_lab((1, 2)), ValueError, "expected tuple of length 3, but got tuple of length 2"),
        (lambda: cc.lab_to_srgb(lab=(1.0, "a", 2.0)), TypeError, "argument 'lab': "),
        (lambda: cc.xyz_to_srgb(None), TypeError, "argument 'xyz': 'None' is not an instance of 'tuple'"),
        (lambda: cc.oklch_to_srgb(lch=None), TypeError, "argument 'lch': "),
        (lambda: cc.cam16ucs_to_srgb(ucs=[1.0, 2.0, 3.0]), TypeError, "argument 'ucs': "),
        (lambda: cc.cam16ucs_distance((0, 0, 0), b=(0, 0, -1)), OverflowError, "out of range"),
        (lambda: cc.cam16ucs_distance((0, 0, 0), (0, 0, 0.5)), TypeError, "argument 'b': "),
    ],
)  # fmt: skip
def test_argument_errors_name_the_argument(call, exc, text):
    with pytest.raises(exc) as info:
        call()
    assert type(info.value) is exc
    assert str(info.value).startswith(text)


def test_keyword_names():
    assert cc.srgb_to_linear(rgb=(0, 0, 0)) == (0.0, 0.0, 0.0)
    assert cc.linear_to_srgb(rgb=(1.0, 1.0, 1.0)) == (255, 255, 255)
    assert cc.xyz_to_srgb(xyz=(0.0, 0.0, 0.0)) == (0, 0, 0)
    assert cc.oklab_to_srgb(lab=(1.0, 0.0, 0.0)) == (255, 255, 255)
    assert cc.cam16ucs_distance(a=(1, 2, 3), b=(1, 2, 3)) == 0.0
