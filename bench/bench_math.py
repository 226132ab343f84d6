"""Math layout: measure_math against matplotlib's mathtext measurement on the same formulas.

500 distinct axis-label-like formulas (scripts, fractions, radicals, Greek, operators with
limits, stretchy parentheses), measured by this module and by RendererAgg with ismath=True (every
formula distinct, so matplotlib's parse cache does not hide the work); then add_math of the same
formulas (time per formula). Best of a few repeats, all in one process.

Then hostile input: the nested and chained strings of the robustness work, each timed through
measure_math, math_unknown_commands and add_math (once each, in processor seconds of this process,
which a busy machine inflates less than wall time; the time must grow linearly). The "before" column is what the same string took when it was reported; strings scaled to about 1 MB
and chains of 10^5 links have no recorded figure.
"""
import time

from matplotlib.backends.backend_agg import RendererAgg
from matplotlib.font_manager import FontProperties

from _common import best_of, core as cc, report

N = 500
REPEATS = 3
SIZE = 12.0

TEMPLATES = [
    r"$x_{{{i}}}^2 + y_{{{i}}}^2$",
    r"$\frac{{\alpha + {i}}}{{\beta_{{{i}}}}}$",
    r"$\sqrt{{{i} + \sigma^2}}$",
    r"$\sum_{{k=0}}^{{{i}}} k^2$",
    r"time $t$ [$10^{{{i}}}$ s]",
    r"$\left(\frac{{a}}{{{i}}}\right) \times \pi r^{{{i}}}$",
    r"$\int_0^{{{i}}} e^{{-x}} dx$",
    r"$\Delta E_{{{i}}} \leq \mathbb{{R}}$",
]


def formulas(n):
    return [TEMPLATES[i % len(TEMPLATES)].format(i=i) for i in range(n)]


def main():
    texts = formulas(N)
    scene = cc.Scene(600, 400)
    measure = scene.measure_math
    ours = best_of(lambda: [measure(t, SIZE) for t in texts], REPEATS)

    renderer = RendererAgg(600, 400, 72)
    prop = FontProperties(size=SIZE)

    # Distinct strings per repeat (trailing spaces) so matplotlib's parse cache never hits.
    texts_by_repeat = iter([[t + " " * r for t in texts] for r in range(REPEATS + 1)])

    def theirs_fresh():
        batch = next(texts_by_repeat)
        return [renderer.get_text_width_height_descent(t, prop, ismath=True) for t in batch]

    theirs_fresh()  # warm-up (font loading) on the first batch
    theirs = best_of(theirs_fresh, REPEATS)

    def add_all():
        s = cc.Scene(600, 400)
        for i, t in enumerate(texts):
            s.add_math(10.0, 20.0 + i % 300, t, SIZE)

    added = best_of(add_all, REPEATS)
    report(f"measure_math x{N} formulas", ours, theirs, "matplotlib", "none set")
    print(f"add_math x{N}: {added * 1e3:.1f} ms, {added / N * 1e6:.1f} us per formula")


# (label, string, seconds measured for measure_math before the linear-time reading, or None)
HOSTILE = [
    (r"'$' + '\\left(' * 40000 + 'x$'", "$" + "\\left(" * 40000 + "x$", 7.9),
    (r"'\\begin{matrix}' * 100000", "$" + "\\begin{matrix}" * 100000 + "$", 84.0),
    (r"'x^{' * 100000 + 'x' + '}' * 100000", "$" + "x^{" * 100000 + "x" + "}" * 100000 + "$", 11.0),
    (r"'\\sqrt[' * 100000", "$" + "\\sqrt[" * 100000 + "$", 11.6),
    (r"'$' + 'x_' * 40000 + '$'", "$" + "x_" * 40000 + "$", 40.0),
    (r"'$' + '\\left(' * 166666 + 'x$'  (1 MB)", "$" + "\\left(" * 166666 + "x$", None),
    (r"'\\sqrt[' * 166666  (1 MB)", "$" + "\\sqrt[" * 166666 + "$", None),
    (r"'x^{' * 250000 + 'x' + '}' * 250000  (1 MB)",
     "$" + "x^{" * 250000 + "x" + "}" * 250000 + "$", None),
    (r"'x_' * 100000  (10^5 links)", "$" + "x_" * 100000 + "$", None),
    (r"'x^' * 100000  (10^5 links)", "$" + "x^" * 100000 + "$", None),
    (r"'{x}_' * 100000  (10^5 links)", "$" + "{x}_" * 100000 + "$", None),
    (r"'x_' * 500000  (1 MB)", "$" + "x_" * 500000 + "$", None),
]


def once(fn):
    t0 = time.process_time()
    fn()
    return time.process_time() - t0


def hostile():
    scene = cc.Scene(100, 100)
    print(f"{'hostile string':<46} {'chars':>8} {'measure':>9} {'unknown':>9} {'add_math':>9}"
          f" {'before':>9}")
    for label, text, before in HOSTILE:
        measure = once(lambda: scene.measure_math(text, SIZE))
        unknown = once(lambda: scene.math_unknown_commands(text, SIZE))
        added = once(lambda: cc.Scene(100, 100).add_math(0.0, 50.0, text, SIZE))
        was = f"{before:8.1f}s" if before else f"{'-':>9}"
        print(f"{label:<46} {len(text):>8} {measure:8.3f}s {unknown:8.3f}s {added:8.3f}s {was}")


if __name__ == "__main__":
    main()
    hostile()
