"""Scene construction from Python: argument errors leave the scene unchanged, access states."""
import threading

import pytest

import _corvanta_core as core

LUT = bytes(range(256)) * 4


@pytest.mark.parametrize(
    "call, error, text",
    [
        (lambda s: s.add_path([(0, 0)], stroke_color=[255, 0, 0, 255]), TypeError,
         "argument 'stroke_color': 'list' object is not an instance of 'tuple'"),
        (lambda s: s.add_path([(0, 0)], fill_color=(255, 0, 0)), ValueError,
         "expected tuple of length 4, but got tuple of length 3"),
        (lambda s: s.add_path([(0, 0)], fill_color=(256, 0, 0, 255)), OverflowError,
         "out of range integral type conversion attempted"),
        (lambda s: s.add_path([(0, 0)], fill_color=(-1, 0, 0, 255)), OverflowError,
         "out of range integral type conversion attempted"),
        (lambda s: s.add_path([(0, 0)], fill_color=(1.0, 0, 0, 255)), TypeError,
         "argument 'fill_color': 'float' object cannot be interpreted as an integer"),
        (lambda s: s.add_path("ab"), TypeError, "argument 'points': a str is not accepted"),
        (lambda s: s.add_path([(0, 0, 0)]), ValueError,
         "expected tuple of length 2, but got tuple of length 3"),
        (lambda s: s.add_path([(0, 0)], cap=None), TypeError,
         "argument 'cap': 'None' is not an instance of 'str'"),
        (lambda s: s.add_path([(0, 0)], dash="12"), TypeError, "argument 'dash': a str"),
        (lambda s: s.add_image(b"", -1, 1, 0, 0, 1, 1), OverflowError, "out of range"),
        (lambda s: s.add_image(b"", 2**32, 1, 0, 0, 1, 1), OverflowError, "out of range"),
        (lambda s: s.add_image("abcd", 1, 1, 0, 0, 1, 1), TypeError, "argument 'rgba': a str"),
        (lambda s: s.add_image([0, 0, 0, 300], 1, 1, 0, 0, 1, 1), OverflowError, "out of range"),
        (lambda s: s.begin_group(1, 0, 0, 1, 0, 0, clip=(0, 0, 1)), ValueError,
         "expected tuple of length 4, but got tuple of length 3"),
        (lambda s: s.begin_group(1, 0, 0, 1, 0, "x"), TypeError, "argument 'f': must be real number"),
        (lambda s: s.add_colormapped_image([0.0], 1, 1, 0, 1, "lut", True, 0, 0, 1, 1), TypeError,
         "argument 'lut': a str"),
        (lambda s: s.add_colormapped_image([0.0], 1, 1, 0, 1, LUT, 1, 0, 0, 1, 1), TypeError,
         "argument 'origin_upper': 'int' object is not an instance of 'bool'"),
    ],
)
def test_conversion_errors(call, error, text):
    scene = core.Scene(100, 100)
    with pytest.raises(error) as info:
        call(scene)
    assert type(info.value) is error
    assert str(info.value).startswith(text)


def test_valid_calls_return_none_and_accept_sequences_of_bytes():
    scene = core.Scene(float("nan"), -5)  # any float is accepted
    assert scene.begin_group(1, 0, 0, 1, 0, 0, clip=(0, 0, 10, 10), opacity=0.5,
                             clip_circle=(5, 5, 3)) is None
    assert scene.add_path([], fill_color=(255, 0, 0, 255), close=True) is None
    assert scene.add_path([(0, 0), (1.5, 2)], stroke_color=(0, 0, 0, 255), dash=[5.0, 2],
                          cap="square", join="miter", fill_rule="evenodd") is None
    assert scene.add_image([1, 2, 3, 4], 1, 1, 0, 0, -10, 5, flip_x=True) is None
    assert scene.add_image(bytearray(4), 1, 1, 0, 0, 1, 1) is None
    assert scene.add_colormapped_image([0.5, float("nan")], 2, 1, 0, 1, list(LUT), False,
                                       0, 0, 1, 1, norm="log", flip_x=True) is None
    assert scene.end_group() is None
    assert scene.end_group() is None  # nothing open: no error


def test_internal_failures_leave_the_scene_usable():
    scene = core.Scene(10, 10)
    empty = scene.to_png(dpi=72)
    for args in ([0.0, 1.0, 0.5], 2, 2), ([1.0], 1, 1):
        values, w, h = args
        lut = LUT if len(values) == 3 else LUT[:1020]  # too few values; a LUT short of entry 255
        with pytest.raises(BaseException) as info:
            scene.add_colormapped_image(values, w, h, 0, 1, lut, True, 0, 0, 10, 10)
        assert type(info.value).__name__ == "InternalFailure"
    assert scene.to_png(dpi=72) == empty  # nothing was appended
    # Access was released: the scene still takes drawing calls.
    assert scene.add_path([(0, 0)]) is None


def test_access_conflict_while_a_reader_holds_the_scene():
    scene = core.Scene(10, 10)
    started, release = threading.Event(), threading.Event()

    class SlowFloat:
        """Converted while add_path holds exclusive access."""

        def __float__(self):
            started.set()
            release.wait(5)
            return 1.0

    errors = []

    def writer():
        scene.add_path([(SlowFloat(), 0.0)])

    t = threading.Thread(target=writer)
    t.start()
    started.wait(5)
    try:
        with pytest.raises(RuntimeError, match="^Already borrowed$"):
            scene.add_path([(0.0, 0.0)])
        with pytest.raises(RuntimeError, match="^Already borrowed$"):
            scene.end_group()
    finally:
        release.set()
        t.join()
    assert scene.add_path([(0.0, 0.0)]) is None
    assert not errors


class Gate:
    """A number whose conversion blocks until released, so a call can be held mid-conversion
    while it holds its scene access."""

    def __init__(self, value):
        self.value, self.entered, self.release = value, threading.Event(), threading.Event()

    def __float__(self):
        self.entered.set()
        self.release.wait(5)
        return self.value


def hold_access(call):
    """Starts call(gate) on a thread and returns once it holds the scene (converting the gate)."""
    gate = Gate(72.0)
    thread = threading.Thread(target=call, args=(gate,))
    thread.start()
    assert gate.entered.wait(5)
    return gate, thread


RED_PAGE = [(0, 0), (20, 0), (20, 20), (0, 20)]


def test_readers_and_writers_exclude_each_other_and_failures_change_nothing():
    scene = core.Scene(20, 20)
    before = scene.to_png(dpi=72)
    gate, reader = hold_access(lambda g: scene.to_png(dpi=g))  # shared access held
    try:
        with pytest.raises(RuntimeError, match="^Already borrowed$"):
            scene.add_path(RED_PAGE, fill_color=(255, 0, 0, 255), close=True)
        assert scene.to_png(dpi=72) == before  # a second reader is welcome
    finally:
        gate.release.set()
        reader.join()
    assert scene.to_png(dpi=72) == before  # the refused path was never added

    gate, writer = hold_access(lambda g: scene.add_path([(g, 0.0)]))  # exclusive access held
    try:
        with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
            scene.to_png()
        with pytest.raises(RuntimeError, match="^Already mutably borrowed$"):
            scene.measure_text("abc", 10.0)
        with pytest.raises(RuntimeError, match="^Already borrowed$"):
            scene.add_path([(0.0, 0.0)])
    finally:
        gate.release.set()
        writer.join()


def test_adding_during_a_render_on_another_thread_is_refused():
    scene = core.Scene(1000, 1000)
    for i in range(100):
        scene.add_path([(0, i * 10), (1000, 1000 - i * 10)], stroke_color=(0, 0, 255, 255),
                       stroke_width=3.0)
    done = threading.Event()
    conflicts = []

    def render():
        try:
            for _ in range(3):
                scene.to_png(dpi=150)
        finally:
            done.set()

    thread = threading.Thread(target=render)
    thread.start()
    while not done.is_set():
        try:
            scene.add_path([(0.0, 0.0)])
        except RuntimeError as e:
            conflicts.append(str(e))
    thread.join()
    assert conflicts and set(conflicts) == {"Already borrowed"}
