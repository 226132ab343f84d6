import math

import numpy as np
import pytest

import _corvanta_core as core

NAN, INF = math.nan, math.inf


@pytest.mark.parametrize(
    "fn, args, expected",
    [
        (core.data_range, ([],), None),
        (core.data_range, ([NAN, INF, -INF],), None),
        (core.data_range, ([3.0, NAN, -1.0, INF],), (-1.0, 3.0)),
        (core.data_range, (np.arange(10.0)[::-1],), (0.0, 9.0)),
        (core.positive_range, ([0.0, -2.0, 5e-324, 10.0],), (5e-324, 10.0)),
        (core.positive_range, ([0.0, -1.0, NAN, INF],), None),
        (core.paired_range, ([100.0, 1.0, 2.0], [NAN, 5.0, 6.0]), ((1.0, 2.0), (5.0, 6.0))),
        (core.paired_range, ([1.0, 2.0, 50.0], [3.0, 4.0]), ((1.0, 2.0), (3.0, 4.0))),
        (core.paired_range, ([NAN], [1.0]), None),
        (core.offset_range, ([10.0], [2.0]), (8.0, 12.0)),
        (core.offset_range, ([10.0], [2.0], False), (12.0, 12.0)),
        (core.offset_range, ([1e308], [1e308]), (0.0, 0.0)),
        (core.offset_range, ([1.0, 5.0], [1.0]), (0.0, 2.0)),
        (core.offset_range, ([NAN], [1.0]), None),
    ],
)
def test_range_scans(fn, args, expected):
    assert fn(*args) == expected


@pytest.mark.parametrize("first, second", [(0.0, -0.0), (-0.0, 0.0)])
def test_first_of_equal_extremes_stays(first, second):
    # Many values so the vectorised lanes are used; zeros in different lanes.
    values = [first] + [5.0] * 6 + [second] + [7.0] * 9
    lo, hi = core.data_range(values)
    assert lo == 0.0 and math.copysign(1, lo) == math.copysign(1, first)
    lo, _ = core.data_range(np.array([3.0, 2.0, 1.0, 9.0, second, 4.0, 4.0, 4.0, first]))
    assert math.copysign(1, lo) == math.copysign(1, second)


def test_data_range_matches_numpy_on_random_data():
    rng = np.random.default_rng(1)
    values = rng.normal(size=100_003)
    values[rng.integers(0, values.size, 500)] = np.nan
    values[:3] = [np.inf, -np.inf, np.nan]
    finite = values[np.isfinite(values)]
    assert core.data_range(values) == (finite.min(), finite.max())
