import math

import numpy as np
import pytest
from scipy import stats

import _corvanta_core as cc

SQRT_2PI = 2.5066282746310002


def kde_reference(samples, grid, h):
    norm = 1 / (len(samples) * h * SQRT_2PI)
    return [norm * sum(math.exp(-0.5 * ((g - x) / h) ** 2) for x in samples) for g in grid]


@pytest.mark.parametrize(
    "samples, grid, bandwidth, h",
    [
        ([0.0], [0.0, 1.0], 0, 1.0),  # one sample has no spread
        ([0.0, 0.0, 0.0], [0.0], -1, 1.0),
        ([2.0, 2.0], [1.0], float("nan"), 1.0),  # NaN bandwidth selects Scott's rule
        ([-1.0, 1.0], [0.0, 0.5], 0, 0.8705505632961241),  # Scott: 2**-0.2 * 1
        ([-1.0, 1.0], [0.0], 0.3, 0.3),  # a positive bandwidth is used unchanged
    ],
)
def test_kde_bandwidth_rules(samples, grid, bandwidth, h):
    assert cc.gaussian_kde(samples, grid, bandwidth) == pytest.approx(
        kde_reference(samples, grid, h), rel=1e-15
    )


def test_kde_edge_values():
    assert cc.gaussian_kde([], [0, 1], 0) == [0.0, 0.0]
    assert cc.gaussian_kde([1.0], [], 0) == []
    assert cc.gaussian_kde([0.0], [0.0], 0) == [0.3989422804014327]
    # A NaN sample poisons every density (and the derived bandwidth falls back to 1).
    assert all(math.isnan(d) for d in cc.gaussian_kde([0.0, float("nan")], [0.0, 1.0], 0))


def test_kde_matches_scipy_with_the_same_bandwidth():
    rng = np.random.default_rng(4)
    samples = np.concatenate([rng.normal(0, 1, 700), rng.normal(4, 0.5, 300)])
    grid = np.linspace(-4, 7, 300)
    for bandwidth in (0.0, 0.25):
        got = np.array(cc.gaussian_kde(samples, grid, bandwidth))
        h = bandwidth or len(samples) ** -0.2 * samples.std()
        # scipy scales the sample covariance (ddof=1) by the factor squared.
        want = stats.gaussian_kde(samples, bw_method=h / samples.std(ddof=1))(grid)
        np.testing.assert_allclose(got, want, rtol=1e-10, atol=1e-300)
        assert np.trapezoid(got, grid) == pytest.approx(1.0, rel=1e-3)


def test_kde_point_values_do_not_depend_on_the_grid_split():
    # Large grids are spread over workers; each point must still sum in sample order.
    rng = np.random.default_rng(5)
    samples = rng.normal(size=3000).tolist()
    grid = np.linspace(-3, 3, 257).tolist()
    together = cc.gaussian_kde(samples, grid, 0)
    alone = [cc.gaussian_kde(samples, [g], 0)[0] for g in grid[::32]]
    assert together[::32] == alone
