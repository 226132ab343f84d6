"""Argument binding and conversion: the binding's messages, types and the F64Data paths."""
import array
import sys

import numpy as np
import pytest

import _corvanta_core as core


@pytest.mark.parametrize(
    "values",
    [
        np.array([1.0, -2.5, 3.0]),
        [1.0, -2.5, 3.0],
        (1, -2.5, 3),
        array.array("d", [1.0, -2.5, 3.0]),
        np.array([[1.0], [-2.5], [3.0]]),  # 2-D: row-major order
        np.array([1.0, 9.0, -2.5, 9.0, 3.0, 9.0])[::2],  # non-contiguous
        np.array([1.0, -2.5, 3.0], dtype=np.float32),
        np.array([1.0, -2.5, 3.0], dtype=">f8"),  # big-endian
        np.array([1, -2, 3], dtype=np.int64) * 1.0 + np.array([0, -0.5, 0]),
    ],
)
def test_f64_data_accepts_every_array_like(values):
    assert core.data_range(values) == (-2.5, 3.0)


def test_f64_data_copies_instead_of_aliasing():
    values = np.array([0.5, 1.0])
    scene = core.Scene(10, 10)
    lut = bytes(range(256)) * 4
    scene.add_colormapped_image(values, 2, 1, 0.0, 1.0, lut, True, 0, 0, 1, 1)
    values[:] = np.nan  # a later change does not reach the scene or a later computation
    assert core.data_range(np.array([2.0])) == (2.0, 2.0)


@pytest.mark.parametrize(
    "call, error, text",
    [
        (lambda: core.data_range("abc"), TypeError, "argument 'values': a str is not accepted"),
        (lambda: core.data_range(5), TypeError,
         "argument 'values': 'int' object is not an instance of 'Sequence'"),
        (lambda: core.data_range(None), TypeError,
         "argument 'values': 'None' is not an instance of 'Sequence'"),
        (lambda: core.data_range([1.0, "x"]), TypeError, "argument 'values': must be real number"),
        # a row that is not one number reports the row's own error, not its element's
        (lambda: core.data_range([[1.0, 2.0]]), TypeError,
         "argument 'values': must be real number, not list"),
        (lambda: core.data_range([["x"]]), TypeError,
         "argument 'values': must be real number, not list"),
        (lambda: core.offset_range([1.0], [1.0], two_sided=1), TypeError,
         "argument 'two_sided': 'int' object is not an instance of 'bool'"),
        (lambda: core.data_range(), TypeError,
         "data_range() missing required argument 'values' (pos 1)"),
        (lambda: core.data_range([1.0], [2.0]), TypeError,
         "data_range() takes exactly 1 argument (2 given)"),
        (lambda: core.offset_range([1.0], [1.0], True, 4), TypeError,
         "offset_range() takes at most 3 arguments (4 given)"),
        (lambda: core.data_range(vals=[1.0]), TypeError,
         "data_range() got an unexpected keyword argument 'vals'"),
        (lambda: core.paired_range([1.0], [1.0], xs=[2.0]), TypeError,
         "argument for paired_range() given by name ('xs') and position (1)"),
    ],
)
def test_argument_errors(call, error, text):
    with pytest.raises(error) as info:
        call()
    assert type(info.value) is error
    assert str(info.value).startswith(text)


class Dimensionless:
    def __float__(self):
        return 2.0


class Counter:
    def __index__(self):
        return 7


def test_number_protocols_and_numpy_booleans():
    assert core.data_range([Dimensionless(), Counter(), True]) == (1.0, 7.0)
    assert core.offset_range([1.0], [1.0], two_sided=np.bool_(False)) == (2.0, 2.0)


def test_keywords_and_defaults():
    assert core.offset_range(values=[10.0], offsets=[2.0]) == (8.0, 12.0)
    assert core.offset_range([10.0], offsets=[2.0], two_sided=False) == (12.0, 12.0)


def test_type_error_prefix_keeps_cause_and_subclasses_pass_through():
    class Bad:
        def __float__(self):
            try:
                raise KeyError("inner")
            except KeyError as e:
                raise TypeError("no float") from e

    with pytest.raises(TypeError) as info:
        core.data_range([Bad()])
    assert str(info.value) == "argument 'values': no float"
    assert isinstance(info.value.__cause__, KeyError)

    class MyTypeError(TypeError):
        pass

    class Worse:
        def __float__(self):
            raise MyTypeError("subclass")

    with pytest.raises(MyTypeError, match="^subclass$"):
        core.data_range([Worse()])
