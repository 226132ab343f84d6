import math

import pytest

import _corvanta_core as cc


@pytest.mark.parametrize(
    "elev, azim, box",
    [
        (0, 0, (-0.5, 0.5, -0.5, 0.5)),
        (90, 0, (-0.5, 0.5, -0.5, 0.5)),  # looking straight down: right falls back to x
        (-90, 37, (-0.5, 0.5, -0.5, 0.5)),
        (0, 45, (-math.sqrt(0.5), math.sqrt(0.5), -0.5, 0.5)),
    ],
)
def test_cube_screen_bbox(elev, azim, box):
    assert cc.cube_screen_bbox(elev, azim) == pytest.approx(box, abs=1e-12)


def test_default_view_shows_the_cube_diagonal():
    min_x, max_x, min_y, max_y = cc.cube_screen_bbox(30, -60)
    assert max_x - min_x > 1 and max_y - min_y > 1
    assert min_x == -max_x and min_y == -max_y


def test_project3d_axes_and_centre():
    box = dict(xmin=10, xspan=2, ymin=-1, yspan=4, zmin=0, zspan=1)
    frame = dict(ccx=100.0, ccy=50.0, scx=0.25, scy=-0.5, scale=10.0)
    # From elev 0, azim 0: screen right is +y, screen up is +z, depth is +x.
    xs, ys, zs = [11, 12, 11, 11], [1, 1, 3, 1], [0.5, 0.5, 0.5, 1.0]
    dx, dy, depth = cc.project3d(xs, ys, zs, 0, 0, *box.values(), *frame.values())
    assert dx[0] == 100 - 0.25 * 10 and dy[0] == 50 + -0.5 * 10 and depth[0] == 0
    assert depth[1] == pytest.approx(0.5)  # front face is nearer
    assert dx[2] - dx[0] == pytest.approx(0.5 * 10)  # y to the right
    assert dy[0] - dy[3] == pytest.approx(0.5 * 10)  # z up, device y down


def test_project3d_lengths_and_non_finite_values():
    args = (30, -60, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1)
    x, y, d = cc.project3d([0.0, float("nan"), 1.0], [0.0, 0.0], [0.0, 0.0, 0.0, 5.0], *args)
    assert len(x) == len(y) == len(d) == 2
    assert math.isnan(x[1]) and math.isnan(d[1]) and not math.isnan(x[0])
    x, _, _ = cc.project3d([1.0], [0.0], [0.0], 30, -60, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1)
    assert not math.isfinite(x[0])  # a zero span is not clamped
