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
    for args in ([0.0, 1.0, 0.5], 2, 2), ([1.0], 1, 1):
        values, w, h = args
        lut = LUT if len(values) == 3 else LUT[:1020]  # too few values; a LUT short of entry 255
        with pytest.raises(BaseException) as info:
            scene.add_colormapped_image(values, w, h, 0, 1, lut, True, 0, 0, 1, 1)
        assert type(info.value).__name__ == "InternalFailure"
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
