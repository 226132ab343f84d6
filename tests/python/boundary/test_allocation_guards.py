"""Outputs whose size the caller chooses: a request past the 4e9-byte limit is a MemoryError with
the limit's message before anything is built, and a GIF frame too large for the format fails
before any frame is drawn."""
import re

import pytest

import _corvanta_core as cc

CELL = (0.0,) * 9


def limit_message(what, size):
    return re.escape(f"{what} would allocate {size} (") + r"\d+\.\d GB, limit 4 GB\); reduce the " \
        r"resolution or the bin count$"


@pytest.mark.parametrize(
    "call, what, size",
    [
        (lambda: cc.nice_ticks(0, 1, max_ticks=10**9), "nice_ticks", "500000000 ticks"),
        (lambda: cc.histogram([1.0], 10**9), "histogram", "1000000000 x 1 bins"),
        (lambda: cc.hexbin([0.5], [0.5], 30000, 0, 1, 0, 1), "hexbin", "30000 x 17320 bins"),
        (lambda: cc.solve_layout(100, 100, 10**9, 1, [CELL], spans=[(0, 0, 10**9, 1)]),
         "solve_layout", "1000000000 x 1 cells"),
        (lambda: cc.solve_layout(100, 100, 100_000, 100_000, []), "solve_layout",
         "100000 x 100000 cells"),
    ],
)
def test_requests_past_the_limit_raise_memory_error(call, what, size):
    with pytest.raises(MemoryError, match=limit_message(what, size)):
        call()


def test_requests_within_the_limit_still_work():
    assert len(cc.nice_ticks(0, 1, max_ticks=1001)) == 1001
    assert len(cc.nice_ticks(5, 5, max_ticks=10**12)) == 1  # one tick whatever the count allows
    assert len(cc.histogram([1.0], 10**6)[1]) == 10**6
    assert len(cc.hexbin([], [], 300, 0, 1, 0, 1)) == 301 * 174 + 300 * 173
    layout = cc.solve_layout(100, 100, 10**6, 1, [CELL], spans=[(0, 0, 10**6, 1)])
    assert len(layout.axes) == 1 and layout.axes[0].cell.h == pytest.approx(90)
    with pytest.raises(BaseException, match="capacity overflow"):  # the ends' difference overflows
        cc.nice_ticks(-1e308, 1e308)


def test_a_gif_frame_too_large_fails_before_any_frame_is_drawn(isolated):
    # Frame 0 is 70000 x 4000 px (a 1.1 GB raster) under an address-space limit far below that:
    # drawing it first would run out of memory; the size check comes first and names the size.
    assert isolated("""
        import resource
        with open("/proc/self/statm") as f:
            mapped = int(f.read().split()[0]) * resource.getpagesize()
        limit = mapped + 600 * 2**20
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        wide = cc.Scene(70000, 4000)
        wide.add_path([(0, 0), (70000, 4000)], stroke_color=(0, 0, 0, 255))
        try:
            cc.scenes_to_gif([wide, cc.Scene(10, 10)], 1.0, 5)
        except ValueError as e:
            print(json.dumps(str(e)))
        """) == ("a GIF frame can be at most 65535 x 65535 px; this animation is 70000 x 4000. "
                 "Reduce the figure size or the dpi, or save an APNG (`.png`), which has no such "
                 "limit.")
