import math

import numpy as np
import pytest

import _corvanta_core as cc

NAN = float("nan")


def lines(values, w, h, levels):
    return cc.contour_lines(values, w, h, levels)


@pytest.mark.parametrize(
    "values, w, h, level, expected",
    [
        # Case 2, right edge to bottom edge.
        ([0, 0, 0, 1], 2, 2, 0.5, [(0, False, [(1.0, 0.5), (0.5, 1.0)])]),
        # Saddle with TL and BR high: the mean 0.5 >= 0.5 joins top-right and bottom-left...
        ([1, 0, 0, 1], 2, 2, 0.5,
         [(0, False, [(0.5, 0.0), (1.0, 0.5)]), (0, False, [(0.5, 1.0), (0.0, 0.5)])]),
        # ...and below the level joins left-top and right-bottom.
        ([1, 0, 0, 1], 2, 2, 0.6,
         [(0, False, [(0.0, 0.4), (0.4, 0.0)]), (0, False, [(1.0, 0.6), (0.6, 1.0)])]),
        # Saddle with TR and BL high.
        ([0, 1, 1, 0], 2, 2, 0.5,
         [(0, False, [(0.0, 0.5), (0.5, 0.0)]), (0, False, [(1.0, 0.5), (0.5, 1.0)])]),
        ([0, 1, 1, 0], 2, 2, 0.6,
         [(0, False, [(0.6, 0.0), (1.0, 0.4)]), (0, False, [(0.4, 1.0), (0.0, 0.6)])]),
        # A level equal to a corner counts the corner as high.
        ([0, 1, 0, 1], 2, 2, 1.0, [(0, False, [(1.0, 0.0), (1.0, 1.0)])]),
        ([0, 1, 0, 1], 2, 2, 0.0, []),
        # Segments join across cells, walking from the edge used once.
        ([0, 0, 0, 1, 1, 1], 3, 2, 0.5, [(0, False, [(0.0, 0.5), (1.0, 0.5), (2.0, 0.5)])]),
        # A NaN corner leaves a hole: the line ends at the skipped cell's edge.
        ([0, 0, NAN, 1, 1, 1], 3, 2, 0.5, [(0, False, [(1.0, 0.5), (0.0, 0.5)])]),
        # A loop around a peak, not repeating its start.
        ([0, 0, 0, 0, 1, 0, 0, 0, 0], 3, 3, 0.5,
         [(0, True, [(1.0, 0.5), (0.5, 1.0), (1.0, 1.5), (1.5, 1.0)])]),
        ([0, 0, 0, 0, 1, 0, 0, 0, 0], 3, 3, NAN, []),
        # Fewer than two rows or columns, and extra values, are not errors.
        ([1, 2, 3], 3, 1, 1.5, []),
        ([0, 0], 0, 5, 1.5, []),
        ([0, 0, 0, 1, 9, 9], 2, 2, 0.5, [(0, False, [(1.0, 0.5), (0.5, 1.0)])]),
    ],
)
def test_contour_line_cases(values, w, h, level, expected):
    assert lines(values, w, h, [level]) == expected


def test_open_lines_come_before_loops_and_levels_keep_their_index():
    grid = [
        0, 0, 0, 0, 0,
        0, 1, 0, 0, 1,
        0, 0, 0, 0, 0,
    ]
    result = lines(grid, 5, 3, [0.5, NAN, 2.0, 0.5])
    assert [(k, closed, len(pts)) for k, closed, pts in result] == [
        (0, False, 3), (0, True, 4), (3, False, 3), (3, True, 4)
    ]
    assert result[0][2] == [(4.0, 0.5), (3.5, 1.0), (4.0, 1.5)]


@pytest.mark.parametrize("name", ["contour_lines", "contourf_image"])
def test_grid_shape_errors(name):
    call = {
        "contour_lines": lambda v, w, h: cc.contour_lines(v, w, h, [0.5]),
        "contourf_image": lambda v, w, h: cc.contourf_image(v, w, h, [0, 1], b"\0" * 4, 1),
    }[name]
    with pytest.raises(ValueError) as err:
        call([0.0] * 5, 3, 2)
    assert str(err.value) == (
        f"{name}: grid is 3x2 = 6 values but only 5 were given; rows must all be the same length"
    )
    with pytest.raises(ValueError) as err:
        call([], 2**32, 2**32)
    assert str(err.value) == f"{name}: grid shape 4294967296x4294967296 overflows"


def polyline_length(points, closed):
    p = np.asarray(points)
    if closed:
        p = np.vstack([p, p[:1]])
    return float(np.hypot(*np.diff(p, axis=0).T).sum())


def test_total_length_matches_contourpy_on_a_smooth_field():
    contourpy = pytest.importorskip("contourpy")
    y, x = np.mgrid[0:60, 0:80]
    z = np.sin(x / 9.0) * np.cos(y / 7.0) + 0.01 * x
    levels = [-0.5, 0.05, 0.3, 0.9]
    result = lines(z.ravel(), 80, 60, levels)
    gen = contourpy.contour_generator(z=z, name="serial")
    for k, level in enumerate(levels):
        ours = sum(polyline_length(p, c) for i, c, p in result if i == k)
        theirs = sum(polyline_length(seg, False) for seg in gen.lines(level))
        assert ours == pytest.approx(theirs, rel=1e-9)
    # Every closed loop closes on itself, and open lines end on the border of the grid.
    for _, closed, pts in result:
        if not closed:
            for px, py in (pts[0], pts[-1]):
                assert px in (0.0, 79.0) or py in (0.0, 59.0)


RED, GREEN, BLUE = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 128)
LUT = bytes(RED + GREEN + BLUE)
CLEAR = (0, 0, 0, 0)


def pixels(result):
    data, width, height = result
    assert len(data) == width * height * 4
    px = [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]
    return [px[r * width:(r + 1) * width] for r in range(height)]


@pytest.mark.parametrize(
    "values, edges, expected",
    [
        # The top row shows the last grid row; a value on an interior edge takes the band above,
        # the last edge belongs to the last band.
        ([0, 1, 2, 3], [0, 1, 2, 3], [[BLUE, BLUE], [RED, GREEN]]),
        ([0, 0.999, 1.5, 2.5], [0, 1, 2, 3], [[GREEN, BLUE], [RED, RED]]),
        # Within a billionth of the span outside the edges still counts; further is transparent.
        ([-1e-10, 1 + 1e-10, -1e-8, 1 + 1e-8], [0, 0.5, 1], [[CLEAR, CLEAR], [RED, GREEN]]),
        # Unordered edges follow the first-edge-above rule.
        ([0.5, 1.5, 2.5, 2.9], [0, 2, 1, 3], [[BLUE, BLUE], [RED, RED]]),
    ],
)
def test_contourf_band_rules(values, edges, expected):
    assert pixels(cc.contourf_image(values, 2, 2, edges, LUT, 1)) == expected


def test_contourf_matches_a_bilinear_reference():
    rng = np.random.default_rng(6)
    w, h, up = 7, 5, 3
    z = rng.uniform(-1, 1, (h, w))
    edges = np.array([-0.8, -0.3, 0.0, 0.4, 0.8])
    lut = bytes(range(4 * (len(edges) - 1)))
    data, width, height = cc.contourf_image(z.ravel(), w, h, edges, list(lut), up)
    assert (width, height) == (up * (w - 1) + 1, up * (h - 1) + 1)
    got = np.frombuffer(data, np.uint8).reshape(height, width, 4)

    ys = (height - 1 - np.arange(height)) / up
    xs = np.arange(width) / up
    r0 = np.floor(ys).astype(int)
    c0 = np.floor(xs).astype(int)
    r1, c1 = np.minimum(r0 + 1, h - 1), np.minimum(c0 + 1, w - 1)
    fy, fx = (ys - r0)[:, None], (xs - c0)[None, :]
    a = z[r0][:, c0] + fx * (z[r0][:, c1] - z[r0][:, c0])
    b = z[r1][:, c0] + fx * (z[r1][:, c1] - z[r1][:, c0])
    value = a + fy * (b - a)
    band = np.searchsorted(edges[1:-1], value, side="right")
    want = np.frombuffer(lut, np.uint8).reshape(-1, 4)[band]
    eps = (edges[-1] - edges[0]) * 1e-9
    want[(value < edges[0] - eps) | (value > edges[-1] + eps)] = 0
    np.testing.assert_array_equal(got, want)


def test_contourf_sizes_and_holes():
    assert cc.contourf_image([0] * 6, 3, 2, [0, 1], LUT, 2)[1:] == (5, 3)
    assert cc.contourf_image([0] * 6, 3, 2, [0, 1], LUT, 0)[1:] == (3, 2)  # upsample 0 is 1
    for args in ([0] * 6, 3, 2, [0], LUT, 2), ([0] * 3, 3, 1, [0, 1], LUT, 2), ([], 0, 0, [0, 1], b"", 1):
        assert cc.contourf_image(*args) == (b"", 0, 0)
    # A NaN sample clears every pixel whose cell touches it.
    alpha = [[p[3] for p in row] for row in pixels(cc.contourf_image([NAN, 0, 0, 0], 2, 2, [0, 1], LUT, 2))]
    assert alpha == [[255, 255, 255], [0, 0, 255], [0, 0, 255]]


def test_contourf_band_table_too_short_is_an_internal_failure():
    with pytest.raises(BaseException) as err:
        cc.contourf_image([0, 1, 2, 3], 2, 2, [0, 1, 2, 3], RED + GREEN[:2], 1)
    assert not isinstance(err.value, Exception)
    assert type(err.value).__name__ == "InternalFailure"
    # Bands that no pixel needs may be missing from the table.
    assert cc.contourf_image([0, 0.5, 0.2, 0.9], 2, 2, [0, 1, 2, 3], RED, 1)[0] == bytes(RED) * 4


def test_contourf_allocation_guard():
    with pytest.raises(MemoryError) as err:
        cc.contourf_image([0, 0, 0, 0], 2, 2, [0, 1], LUT, 31623)
    assert str(err.value) == (
        "contourf_image would allocate 31624 x 31624 px (4.0 GB, limit 4 GB); "
        "reduce the resolution or the bin count"
    )
    with pytest.raises(MemoryError, match=r"18446744073709551616 x 18446744073709551616 px"):
        cc.contourf_image([0, 0, 0, 0], 2, 2, [0, 1], LUT, 2**64 - 1)
