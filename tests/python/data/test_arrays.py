"""Arrays in any shape and layout, read in place where that is safe, and buffer outputs."""
import numpy as np
import pytest

import _corvanta_core as cc

NAN, INF = float("nan"), float("inf")
LUT = bytes(range(256)) * 4


GRID = np.random.default_rng(4).normal(size=(6, 8)).cumsum(axis=1)  # h = 6 rows, w = 8 columns
POINTS = np.random.default_rng(5).random((6, 8))

# Each kernel on one array argument; the other arguments fixed.
KERNELS = {
    "data_range": lambda a: cc.data_range(a),
    "positive_range": lambda a: cc.positive_range(a),
    "paired_range": lambda a: cc.paired_range(a, a),
    "offset_range": lambda a: cc.offset_range(a, a),
    "histogram": lambda a: cc.histogram(a, 5),
    "hist2d": lambda a: cc.hist2d(a, a[::-1] if isinstance(a, list) else np.ravel(a)[::-1], 3, 4,
                                  -3, 3, -3, 3),
    "hexbin": lambda a: cc.hexbin(a, a, 4, -3, 3, -3, 3),
    "gaussian_kde": lambda a: cc.gaussian_kde(a, [-1.0, 0.0, 2.0], 0),
    "contour_lines": lambda a: cc.contour_lines(a, 8, 6, [-0.5, 0.5]),
    "contourf_image": lambda a: cc.contourf_image(a, 8, 6, [-9, 0, 9], bytes(range(8)), 2),
    "map_colors": lambda a: cc.map_colors(a, LUT, -2, 2, "linear"),
    "map_colors bytes": lambda a: cc.map_colors(a, LUT, -2, 2, "linear", as_bytes=True),
}

FORMS = {
    "2-D C order": lambda g: g,
    "Fortran order": np.asfortranarray,
    "transposed view": lambda g: g.T,
    "3-D": lambda g: g.reshape(2, 3, 8),
    "strided 2-D": lambda g: np.repeat(g, 2, axis=1)[:, ::2],
    "big-endian": lambda g: g.astype(">f8"),
    "float32": lambda g: g.astype(np.float32),
    "int16 Fortran": lambda g: np.asfortranarray((g * 100).astype(np.int16)),
    "read-only": lambda g: np.frombuffer(g.tobytes(), dtype=float).reshape(g.shape),
}


@pytest.mark.parametrize("form", FORMS)
@pytest.mark.parametrize("kernel", KERNELS)
def test_arrays_of_any_shape_convert_like_their_ravel(kernel, form):
    array = FORMS[form](GRID)
    assert KERNELS[kernel](array) == KERNELS[kernel](np.ravel(array).tolist())


def test_scenes_and_scalars_take_arrays_in_row_major_order():
    a = np.asfortranarray(GRID)
    as_list = cc.Scene(40, 30)
    as_list.add_colormapped_image(a.ravel().tolist(), 8, 6, -2, 2, LUT, True, 0, 0, 40, 30)
    as_array = cc.Scene(40, 30)
    as_array.add_colormapped_image(a, 8, 6, -2, 2, LUT, True, 0, 0, 40, 30)
    a[:] = 0  # the scene copied the values
    assert as_array.to_png(dpi=72) == as_list.to_png(dpi=72)
    assert cc.data_range(np.array(2.5)) == (2.5, 2.5)  # zero-dimensional: one value
    assert cc.data_range(np.zeros((0, 3))) is None
    big = np.array([2**63 - 1, -(2**53) - 1], dtype=np.int64)  # rounded exactly as float() rounds
    assert cc.data_range(big) == (float(-(2**53) - 1), float(2**63 - 1))
    assert cc.data_range(np.array([1.5, -65504], dtype=np.float16)) == (-65504.0, 1.5)
    assert cc.data_range(np.array([True, False])) == (0.0, 1.0)
    assert cc.data_range(b"\x03\x07") == (3.0, 7.0)


def test_in_place_reads_never_write_the_callers_array():
    rng = np.random.default_rng(9)
    grid = rng.normal(size=(200, 300))
    grid[3, 4], grid[5, 6], grid[7, 8] = NAN, INF, -INF
    before = grid.copy()
    for kernel in KERNELS.values():
        small = GRID.copy()
        kernel(small)
        assert np.array_equal(small, GRID)
    cc.histogram(grid, 7)
    cc.hist2d(grid, grid.T.copy(), 5, 5, -1, 1, -1, 1)
    cc.contour_lines(grid, 300, 200, [0.0])
    cc.map_colors(grid, LUT, -1, 1, "log", as_bytes=True)
    grid.flags.writeable = False  # and a read-only export is all they ask for
    cc.histogram(grid, 7)
    assert np.array_equal(grid, before, equal_nan=True)


def test_a_buffer_mutated_from_another_thread_never_crashes(isolated):
    # In a fresh interpreter, so that a crash fails this test alone.
    assert isolated("""
        import threading
        import numpy as np
        values = np.random.default_rng(1).normal(size=2_000_000)
        lut = bytes(range(256)) * 4
        stop = threading.Event()
        def scribble():
            junk = [np.nan, np.inf, -np.inf, 1e308, -1e308, 0.0, 5e-324]
            k = 0
            while not stop.is_set():
                values[k % 1000 :: 997] = junk[k % len(junk)]
                k += 1
        writer = threading.Thread(target=scribble)
        writer.start()
        try:
            for _ in range(3):
                edges, counts = cc.histogram(values, 50)
                assert len(counts) == 50
                assert len(cc.hist2d(values, values[::-1], 20, 30, -2, 2, -2, 2)) == 600
                assert len(cc.hexbin(values, values, 6, -2, 2, -2, 2)) == 7 * 4 + 6 * 3
                assert len(cc.map_colors(values, lut, -2, 2, "log", as_bytes=True)) == 8_000_000
                cc.contour_lines(values, 2000, 1000, [-1.0, 0.0, 1.0])
                cc.contourf_image(values[:20000], 200, 100, values[:4], bytes(12), 1)
                cc.gaussian_kde(values[:3000], values[:50], 0)
        finally:
            stop.set()
            writer.join()
        print(json.dumps("ok"))
        """) == "ok"


@pytest.mark.parametrize("norm", ["linear", "log", "symlog", "sqrt"])
def test_map_colors_bytes_equal_the_list(norm):
    values = [-1.0, 0.0, 0.25, 0.5, 1.0, 7.0, NAN, INF, -INF, 1e-300] * 30_000  # several chunks
    lut = bytes(np.random.default_rng(2).integers(0, 256, 1024, dtype=np.uint8))
    listed = cc.map_colors(values, lut, 0.0, 1.0, norm)
    packed = cc.map_colors(values, lut, 0.0, 1.0, norm, as_bytes=True)
    assert isinstance(packed, bytes)
    assert np.frombuffer(packed, np.uint8).reshape(-1, 4).tolist() == [list(c) for c in listed]


def test_map_colors_bytes_edges():
    assert cc.map_colors([], LUT, 0, 1, "linear", as_bytes=True) == b""
    short = bytes(8)  # two entries: the first value needing entry 255 is an internal failure
    for as_bytes in (False, True):
        with pytest.raises(BaseException, match="index") as caught:
            cc.map_colors([0.0, 1.0], short, 0, 1, "linear", as_bytes=as_bytes)
        assert not isinstance(caught.value, Exception)
    with pytest.raises(TypeError, match="positional"):
        cc.map_colors([1.0], LUT, 0, 1, "linear", True)
    assert cc.map_colors.__text_signature__ == "(values, lut, vmin, vmax, norm, *, as_bytes=False)"


def test_marker_colours_from_buffers_equal_colours_from_tuples():
    xs = [10.0, NAN, 30.0, 40.0, 50.0]  # the second point is dropped with its colour
    ys = [10.0, 20.0, 20.0, INF, 25.0]
    rgba = np.array([[255, 0, 0, 255], [0, 255, 0, 255], [0, 0, 255, 128], [9, 9, 9, 9],
                     [200, 100, 0, 255]], dtype=np.uint8)

    def page(colors):
        scene = cc.Scene(60, 40)
        scene.add_markers_xform_colored(xs, ys, 1, 0, 1, 0, "s", 6, colors, (0, 0, 0, 255))
        return scene.to_svg(dpi=72)

    want = page([tuple(c) for c in rgba.tolist()])
    for colors in (rgba, rgba.tobytes(), bytearray(rgba.tobytes()), memoryview(rgba),
                   np.asfortranarray(rgba), rgba.T.copy().T):
        assert page(colors) == want
    assert page(rgba[:4].tobytes()) == page([tuple(c) for c in rgba[:4].tolist()]) != want
    with pytest.raises(ValueError, match="4 bytes .* per colour, but got 7 bytes"):
        page(bytes(7))
    with pytest.raises(TypeError, match="argument 'colors'"):
        page(rgba.astype(float))  # not bytes: rows of floats are not colour tuples


LYING = """
    class Lying:
        '''A sequence of three numbers whose length claims {claim}.'''
        def __len__(self):
            return {claim}
        def __getitem__(self, i):
            if i >= 3:
                raise IndexError(i)
            return float(i + 1)

    seq = Lying()
    assert cc.data_range(seq) == (1.0, 3.0)
    assert cc.positive_range(seq) == (1.0, 3.0)
    assert cc.paired_range(seq, seq) == ((1.0, 3.0), (1.0, 3.0))
    assert cc.offset_range(seq, seq) == (0.0, 6.0)
    scene = cc.Scene(10, 10)
    scene.add_line_xform(seq, seq, 1, 0, 1, 0, (0, 0, 0, 255))
    scene.add_band_xform(seq, seq, seq, 1, 0, 1, 0, (0, 0, 0, 255))
    scene.add_markers_xform(seq, seq, 1, 0, 1, 0, "o", 2, (0, 0, 0, 255))
    scene.add_markers_xform_colored(seq, seq, 1, 0, 1, 0, "o", 2, [(0, 0, 0, 255)] * 3)
    scene.add_colormapped_image(seq, 3, 1, 0, 3, bytes(1024), True, 0, 0, 3, 1)
    assert cc.histogram(seq, 2)[1] == [1.0, 2.0]
    print(json.dumps("ok"))
    """


@pytest.mark.parametrize("claim", ["10**11", "2**63 - 1"])
def test_a_sequence_whose_length_lies_converts_its_items(isolated, claim):
    # Reserving the claimed length aborted the process; in a fresh interpreter for that reason.
    assert isolated(LYING.format(claim=claim)) == "ok"
