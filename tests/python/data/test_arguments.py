import pytest

import _corvanta_core as cc

GRID = [0.0, 0.0, 0.0, 1.0]
PROJECT = dict(xs=[0.0], ys=[0.0], zs=[0.0], elev=0, azim=0, xmin=0, xspan=1, ymin=0, yspan=1,
               zmin=0, zspan=1, ccx=0, ccy=0, scx=0, scy=0, scale=1)


@pytest.mark.parametrize(
    "call, error, name",
    [
        (lambda: cc.histogram("abc", 3), TypeError, "values"),
        (lambda: cc.histogram([1.0], 1.5), TypeError, "bins"),
        (lambda: cc.histogram([1.0], 2, range=[0, 1]), TypeError, "range"),
        (lambda: cc.histogram([1.0], 2, density="yes"), TypeError, "density"),
        (lambda: cc.hist2d([0.0], None, 1, 1, 0, 1, 0, 1), TypeError, "ys"),
        (lambda: cc.hist2d([0.0], [0.0], 1, 1, 0, "1", 0, 1), TypeError, "xhi"),
        (lambda: cc.hexbin([0.0], [0.0], 3, 0, 1, 0, object()), TypeError, "yhi"),
        (lambda: cc.gaussian_kde("ab", [0.0], 0), TypeError, "samples"),
        (lambda: cc.gaussian_kde([0.0], [0.0, "x"], 0), TypeError, "grid"),
        (lambda: cc.gaussian_kde([0.0], [0.0], None), TypeError, "bandwidth"),
        (lambda: cc.contour_lines(GRID, 2, 2, "0.5"), TypeError, "levels"),
        (lambda: cc.contourf_image(GRID, 2, 2, [0, 1], "abcd", 1), TypeError, "band_lut"),
        (lambda: cc.contourf_image(GRID, 2, 2, [0, 1], b"abcd", 1.0), TypeError, "upsample"),
        (lambda: cc.cube_screen_bbox(0, "a"), TypeError, "azim"),
        (lambda: cc.project3d(**{**PROJECT, "scale": None}), TypeError, "scale"),
    ],
)
def test_conversion_errors_name_the_argument(call, error, name):
    with pytest.raises(error, match=f"^argument '{name}': "):
        call()


@pytest.mark.parametrize(
    "call",
    [
        lambda: cc.histogram([1.0], -1),
        lambda: cc.hist2d([0.0], [0.0], 1, -2, 0, 1, 0, 1),
        lambda: cc.hexbin([], [], 2**64, 0, 1, 0, 1),
        lambda: cc.contour_lines(GRID, -2, 2, [0.5]),
    ],
)
def test_negative_or_huge_counts_overflow(call):
    with pytest.raises(OverflowError, match="^out of range integral type conversion attempted$"):
        call()


def test_keywords_and_signatures():
    assert cc.histogram(values=[1.0, 2.0], bins=1, range=None, density=False) == ([1.0, 2.0], [2.0])
    assert cc.project3d(**PROJECT)[2] == [-0.5]
    for fn, sig in [
        (cc.histogram, "histogram(values, bins, range=None, density=False)"),
        (cc.hist2d, "hist2d(xs, ys, nx, ny, xlo, xhi, ylo, yhi)"),
        (cc.hexbin, "hexbin(xs, ys, gridsize, xlo, xhi, ylo, yhi)"),
        (cc.gaussian_kde, "gaussian_kde(samples, grid, bandwidth)"),
        (cc.contour_lines, "contour_lines(values, w, h, levels)"),
        (cc.contourf_image, "contourf_image(values, w, h, edges, band_lut, upsample)"),
        (cc.cube_screen_bbox, "cube_screen_bbox(elev, azim)"),
    ]:
        assert fn.__name__ + fn.__text_signature__ == sig
