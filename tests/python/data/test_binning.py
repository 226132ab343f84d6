import math

import numpy as np
import pytest

import _corvanta_core as cc

NAN, INF = float("nan"), float("inf")


@pytest.mark.parametrize(
    "values, bins, kwargs, edges, counts",
    [
        ([], 4, {}, [0.0, 0.25, 0.5, 0.75, 1.0], [0.0] * 4),
        ([5.0, 5.0], 2, {}, [5.0, 5.5, 6.0], [2.0, 0.0]),  # lo == hi widens to [lo, lo + 1]
        ([0, 1, 2, 3], 3, {}, [0.0, 1.0, 2.0, 3.0], [1.0, 1.0, 2.0]),  # hi joins the last bin
        ([0, 1, 2, 3], 0, {}, [0.0, 3.0], [4.0]),  # bins 0 is one bin
        ([0, 1, 2, 3], 3, {"density": True}, [0.0, 1.0, 2.0, 3.0], [0.25, 0.25, 0.5]),
        ([-1, 0, 5, 10, 11, NAN, INF, -INF], 2, {"range": (0, 10)}, [0.0, 5.0, 10.0], [1.0, 2.0]),
        ([NAN, INF, 2.0, 4.0], 2, {}, [2.0, 3.0, 4.0], [1.0, 1.0]),  # range from finite values
        ([NAN, INF], 2, {}, [0.0, 0.5, 1.0], [0.0, 0.0]),
        ([0.5, 2.0], 2, {"range": (NAN, 3.0)}, [0.0, 0.5, 1.0], [0.0, 1.0]),  # non-finite range
        ([0.5], 2, {"range": (0.0, INF), "density": True}, [0.0, 0.5, 1.0], [0.0, 2.0]),
        ([1.0, 2.0], 2, {"range": (5.0, 5.0), "density": True}, [5.0, 5.5, 6.0], [0.0, 0.0]),
    ],
)
def test_histogram_cases(values, bins, kwargs, edges, counts):
    assert cc.histogram(values, bins, **kwargs) == (edges, counts)


def test_histogram_matches_numpy_on_finite_data():
    rng = np.random.default_rng(1)
    data = rng.normal(size=20000)
    for bins, rng_arg in [(1, None), (37, None), (5000, None), (64, (-1.0, 2.5))]:
        edges, counts = cc.histogram(data, bins, range=rng_arg)
        want_counts, want_edges = np.histogram(data, bins, range=rng_arg)
        np.testing.assert_allclose(edges, want_edges, rtol=0, atol=1e-12)
        assert counts == want_counts.astype(float).tolist()
        dens = cc.histogram(data, bins, range=rng_arg, density=True)[1]
        np.testing.assert_allclose(dens, np.histogram(data, bins, range=rng_arg, density=True)[0],
                                   rtol=1e-12)


def values_on_every_edge(lo, hi, bins):
    """Values exactly on, and one step either side of, every edge, plus non-finite ones."""
    width = (hi - lo) / bins
    values = [NAN, INF, -INF]
    for i in range(bins + 1):
        edge = i * width + lo
        values += [edge, math.nextafter(edge, -INF), math.nextafter(edge, INF)]
    return values


@pytest.mark.parametrize(
    "lo, hi, bins",
    [(-0.3, 2.9, 7), (1.257302210933933, 2.5793508438469517, 308),
     (1.049001171530397, 6.406694903141507, 41), (0.0, 1e-300, 3), (-1e300, 1e300, 999),
     (1e16, 1e16 + 300, 100),  # edges a few units in the last place apart
     (-2.105761203483933e-300, -2.105760969969086e-300, 804)],  # subnormal width
)
def test_histogram_bins_values_on_and_around_the_edges_as_numpy_does(lo, hi, bins):
    # A value on an edge belongs to the bin that edge opens, whatever the division gives; the
    # counts equal numpy's bit for bit. The length ends in a partial block and, repeated, spans
    # several pieces counted in parallel.
    values = np.array(values_on_every_edge(lo, hi, bins) * 23 + [1.0, 2.0, 3.0])
    want = np.histogram(values, bins, range=(lo, hi))[0].astype(float).tolist()
    assert cc.histogram(values, bins, range=(lo, hi))[1] == want
    many = np.tile(values, 2**22 // values.size + 1)
    want = np.histogram(many, bins, range=(lo, hi))[0].astype(float).tolist()
    assert cc.histogram(many, bins, range=(lo, hi))[1] == want


def test_hist2d_bins_values_on_and_around_the_edges_as_numpy_does():
    xs = np.array(values_on_every_edge(1.257302210933933, 2.5793508438469517, 308))
    ys = np.array(values_on_every_edge(-0.3, 2.9, 7) * 133)[: xs.size]
    xs, ys = np.tile(xs, 2400), np.tile(ys, 2400)  # enough points to be counted in shares
    bounds = [[1.257302210933933, 2.5793508438469517], [-0.3, 2.9]]
    got = np.array(cc.hist2d(xs, ys, 308, 7, *bounds[0], *bounds[1])).reshape(7, 308)
    np.testing.assert_array_equal(got, np.histogram2d(xs, ys, [308, 7], bounds)[0].T)


def test_histogram_edges_are_multiples_of_the_width():
    # The last edge is bins * width + lo, which need not be hi itself.
    edges, _ = cc.histogram([0.1, 0.7], 3)
    width = (0.7 - 0.1) / 3
    assert edges == [i * width + 0.1 for i in range(4)]


@pytest.mark.huge_alloc
def test_histogram_with_bins_too_many_to_allocate_raises():
    for bins in (2**64 - 1, 2**62, 2**50):
        with pytest.raises(MemoryError, match="histogram"):
            cc.histogram([1.0], bins)


def test_hist2d_cases():
    xs = [0.0, 1.0, 0.25, 0.5, NAN, 0.5, 2.0, -0.1]
    ys = [0.0, 1.0, 0.75, 0.5, 0.5, INF, 0.5, 0.5]
    # Bounds are inclusive: x == xhi and y == yhi fall in the last bins.
    assert cc.hist2d(xs, ys, 2, 2, 0, 1, 0, 1) == [1.0, 0.0, 1.0, 2.0]
    # Only min(len(xs), len(ys)) points count.
    assert cc.hist2d([0.0, 0.0], [0.0], 1, 1, 0, 1, 0, 1) == [1.0]
    # A zero-width axis counts the points exactly on it.
    assert cc.hist2d([3.0, 3.0, 4.0], [0.1, 0.9, 0.5], 2, 3, 3, 3, 0, 1) == [1, 0, 0, 0, 1, 0]
    # Reversed bounds count nothing.
    assert cc.hist2d([0.5], [0.5], 1, 1, 1, 0, 0, 1) == [0.0]


def test_hist2d_matches_numpy_layout():
    rng = np.random.default_rng(2)
    xs, ys = rng.uniform(-1, 3, 5000), rng.normal(size=5000)
    nx, ny, bounds = 7, 5, (-0.5, 2.0, -1.0, 1.5)
    got = np.array(cc.hist2d(xs, ys, nx, ny, *bounds)).reshape(ny, nx)
    want, _, _ = np.histogram2d(xs, ys, [nx, ny], [bounds[:2], bounds[2:]])
    np.testing.assert_array_equal(got, want.T)


@pytest.mark.parametrize("nx, ny", [(0, 5), (5, 0), (0, 0)])
def test_hist2d_needs_bins_on_both_axes(nx, ny):
    with pytest.raises(ValueError) as err:
        cc.hist2d([], [], nx, ny, 0, 1, 0, 1)
    assert str(err.value) == "hist2d needs at least one bin on each axis; got nx=0 or ny=0"


def test_hist2d_allocation_guard():
    # 25000 x 20000 bins of 8 bytes is exactly 4e9 bytes: allowed in principle, so only the
    # message for one bin more is checked here.
    with pytest.raises(MemoryError) as err:
        cc.hist2d([], [], 25001, 20000, 0, 1, 0, 1)
    assert str(err.value) == (
        "hist2d would allocate 25001 x 20000 bins (4.0 GB, limit 4 GB); "
        "reduce the resolution or the bin count"
    )
    with pytest.raises(MemoryError, match="hist2d would allocate"):
        cc.hist2d([], [], 2**40, 2**40, 0, 1, 0, 1)


def hex_layout(gridsize):
    nx = max(gridsize, 1)
    ny = max(int(nx / math.sqrt(3)), 1)
    return nx, ny


@pytest.mark.parametrize("gridsize, count", [(0, 5), (1, 5), (2, 8), (10, 116), (50, 51 * 29 + 50 * 28)])
def test_hexbin_lists_every_centre(gridsize, count):
    cells = cc.hexbin([], [], gridsize, 0, 1, 0, 1)
    nx, ny = hex_layout(gridsize)
    assert len(cells) == count == (nx + 1) * (ny + 1) + nx * ny
    assert all(c[2] == 0.0 for c in cells)


def test_hexbin_output_order_and_counts():
    gridsize = 4
    nx, ny = hex_layout(gridsize)  # 4 x 2
    cells = cc.hexbin([], [], gridsize, 0, 8, 0, 4)
    first, second = cells[: (nx + 1) * (ny + 1)], cells[(nx + 1) * (ny + 1):]
    p = 8 * 1e-9
    x0, x1 = 0 - p, 8 + p
    sx, sy = (x1 - x0) / nx, 4 / ny
    # Lattice 1 row by row (y outer), then lattice 2 offset by half a cell.
    assert [c[:2] for c in first] == [
        (c * sx + x0, r * sy) for r in range(ny + 1) for c in range(nx + 1)
    ]
    assert [c[:2] for c in second] == [
        ((c + 0.5) * sx + x0, (r + 0.5) * sy) for r in range(ny) for c in range(nx)
    ]
    # A point on each kind of centre lands in that centre's cell, wherever it is in the list.
    xs = [cells[i][0] for i in (0, 7, 14, 15, 22)]
    ys = [cells[i][1] for i in (0, 7, 14, 15, 22)]
    xs.append(NAN), ys.append(1.0)
    xs.append(100.0), ys.append(1.0)  # beyond the lattices: dropped
    counts = [c[2] for c in cc.hexbin(xs, ys, gridsize, 0, 8, 0, 4)]
    assert [i for i, n in enumerate(counts) if n] == [0, 7, 14, 15, 22]
    assert sum(counts) == 5


def test_hexbin_assigns_to_the_nearer_lattice():
    rng = np.random.default_rng(3)
    xs, ys = rng.uniform(0, 1, 4000), rng.uniform(0, 1, 4000)
    cells = cc.hexbin(xs, ys, 6, 0, 1, 0, 1)
    centres = np.array([c[:2] for c in cells])
    counts = np.array([c[2] for c in cells])
    nx, _ = hex_layout(6)
    sx = centres[1, 0] - centres[0, 0]
    sy = centres[nx + 1, 1] - centres[0, 1]
    # Hexagon distance in lattice units: the nearest centre wins (ties are not expected here).
    du = (xs[:, None] - centres[None, :, 0]) / sx
    dw = (ys[:, None] - centres[None, :, 1]) / sy
    nearest = np.argmin(du**2 + 3 * dw**2, axis=1)
    assert counts.tolist() == np.bincount(nearest, minlength=len(cells)).astype(float).tolist()


@pytest.mark.parametrize(
    "lo, hi, extent",
    [
        (0.0, 0.0, (-0.1, 0.1)),
        (2.0, 2.0, (1.8, 2.2)),
        (-2.0, -2.0, (-2.2, -1.8)),
        (3.0, 1.0, (1.0, 3.0)),  # bounds in either order
    ],
)
def test_hexbin_extent(lo, hi, extent):
    cells = cc.hexbin([], [], 1, lo, hi, lo, hi)  # nx = ny = 1: corners of lattice 1 come first
    xmin, xmax = extent
    pad = (xmax - xmin) * 1e-9
    assert cells[0][:2] == pytest.approx((xmin - pad, xmin), rel=1e-12, abs=1e-15)
    assert cells[3][:2] == pytest.approx((xmax + pad, xmax), rel=1e-12, abs=1e-15)


@pytest.mark.huge_alloc
def test_hexbin_with_a_grid_too_large_to_allocate_raises():
    for gridsize in (2**64 - 1, 2**40):
        with pytest.raises(MemoryError, match="hexbin"):
            cc.hexbin([], [], gridsize, 0, 1, 0, 1)


def test_histogram_reads_every_array_form_alike():
    data = np.random.default_rng(7).normal(size=3 * 2**18)  # large enough to be copied and counted in pieces
    want = cc.histogram(data.tolist(), 50)
    forms = [data, data.copy(order="C")[::1], data.astype(">f8"), data.reshape(-1, 1)]
    for form in forms:
        assert cc.histogram(form, 50) == want
    strided = data[::3]
    assert cc.histogram(strided, 50) == cc.histogram(strided.tolist(), 50)
    assert cc.histogram(np.array([], dtype=float), 2) == ([0.0, 0.5, 1.0], [0.0, 0.0])
