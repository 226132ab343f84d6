"""nice_ticks through the module: results, argument errors and properties over random intervals."""
import math
import random
import re

import pytest

import _corvanta_core as core

NAN = float("nan")
INF = float("inf")


@pytest.mark.parametrize(
    "args, expected",
    [
        ((0, 1), [(k / 5, f"{k / 5:.1f}") for k in range(6)]),
        ((1, 0), [(k / 5, f"{k / 5:.1f}") for k in range(6)]),
        ((0, 100), [(float(v), str(v)) for v in range(0, 101, 20)]),
        ((-1, 1), [(-1.0, "-1.0"), (-0.5, "-0.5"), (0.0, "0.0"), (0.5, "0.5"), (1.0, "1.0")]),
        ((0, 1, 0), [(0.0, "0"), (1.0, "1")]),
        ((0, 1, 1), [(0.0, "0"), (1.0, "1")]),
        ((5, 5), [(5.0, "5")]),
        ((-INF, 0), [(-INF, "-inf")]),
        ((NAN, 1), [(1.0, "1")]),
    ],
)
def test_known_intervals(args, expected):
    assert core.nice_ticks(*args) == expected


def test_zero_tick_is_positive_zero():
    value, _ = core.nice_ticks(-1, 1)[2]
    assert value == 0.0 and math.copysign(1.0, value) == 1.0


def test_keywords_and_float_conversion():
    class Number:
        def __float__(self):
            return 100.0

    assert core.nice_ticks(vmax=Number(), vmin=0, max_ticks=5) == core.nice_ticks(0.0, 100.0, 5)


@pytest.mark.parametrize(
    "kwargs, error, text",
    [
        (dict(vmin="0", vmax=1), TypeError, r"^argument 'vmin': "),
        (dict(vmin=0, vmax=None), TypeError, r"^argument 'vmax': "),
        (dict(vmin=0, vmax=1, max_ticks=2.5), TypeError, r"^argument 'max_ticks': "),
        (dict(vmin=0, vmax=1, max_ticks=-1), OverflowError,
         r"^out of range integral type conversion attempted$"),
        (dict(vmin=0, vmax=1, max_ticks=2**64), OverflowError,
         r"^out of range integral type conversion attempted$"),
        (dict(vmin=0), TypeError, r"nice_ticks\(\)"),
    ],
)
def test_argument_errors(kwargs, error, text):
    with pytest.raises(error, match=text):
        core.nice_ticks(**kwargs)


@pytest.mark.parametrize("args", [(-1e308, 1e308), (1.7e308, -1.7e308), (0, 1, 2**64 - 1)])
def test_unallocatable_tick_count_is_an_internal_failure(args):
    with pytest.raises(BaseException) as caught:
        core.nice_ticks(*args)
    assert not isinstance(caught.value, Exception)
    assert str(caught.value) == "capacity overflow"


def test_few_ulps_at_a_large_value():
    lo = 1e19
    hi = math.nextafter(math.nextafter(lo, INF), INF)
    ticks = core.nice_ticks(lo, hi)
    assert 1 <= len(ticks) <= 8


def decimals_of(label):
    return len(label.split(".")[1]) if "." in label else 0


def expected_label(value, decimals):
    # Python's own formatting is correctly rounded from the exact binary value, ties to even.
    text = format(value, f".{decimals}f")
    if re.fullmatch(r"-0[0.]*", text):
        text = text[1:]
    return text


def random_intervals(count, narrowest, widest, seed=6):
    """Intervals anywhere from 1e-310 to 1e307, as wide as 10**narrowest to 10**widest times
    their own magnitude, in either order, with max_ticks from 0 to 12."""
    rng = random.Random(seed)
    for _ in range(count):
        magnitude = 10.0 ** rng.uniform(-310, 307)
        lo = rng.choice((-1, 1)) * magnitude * rng.uniform(0, 10)
        span = max(abs(lo), 1e-300) * 10.0 ** rng.uniform(narrowest, widest)
        hi = lo + span
        if not math.isfinite(hi) or not math.isfinite(hi - lo) or hi == lo:
            continue
        yield (lo, hi) if rng.random() < 0.5 else (hi, lo), rng.randrange(0, 13)


def check_ticks(vmin, vmax, max_ticks, most_intervals):
    ticks = core.nice_ticks(vmin, vmax, max_ticks)
    values = [v for v, _ in ticks]
    labels = [label for _, label in ticks]
    context = (vmin, vmax, max_ticks, ticks)
    assert values == sorted(values), context
    assert 1 <= len(ticks) <= most_intervals + 1, context
    decimals = decimals_of(labels[0])
    assert all(decimals_of(label) == decimals for label in labels), context
    assert labels == [expected_label(v, decimals) for v in values], context
    return values


def test_properties_over_random_intervals_of_every_magnitude():
    checked = 0
    for (vmin, vmax), max_ticks in random_intervals(3000, -11, 4):
        n = max(max_ticks, 2)
        values = check_ticks(vmin, vmax, max_ticks, most_intervals=n - 1)
        lo, hi = min(vmin, vmax), max(vmin, vmax)
        # Within a step of the ends, give or take the snap to 12 significant digits.
        slack = (hi - lo) / (n - 1) + 5e-12 * max(abs(lo), abs(hi))
        assert lo - slack <= values[0] and values[-1] <= hi + slack, (vmin, vmax, max_ticks)
        checked += 1
    assert checked > 2500


def test_properties_over_intervals_of_a_few_ulps():
    # Tick indices beyond 2**53 are rounded, so the count may exceed the step's interval count
    # here; what matters is that the call returns promptly with sane, uniformly labelled ticks.
    for (vmin, vmax), max_ticks in random_intervals(2000, -16, -11):
        check_ticks(vmin, vmax, max_ticks, most_intervals=3 * max(max_ticks, 2))
