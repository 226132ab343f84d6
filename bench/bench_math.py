"""Math layout: measure_math against matplotlib's mathtext measurement on the same formulas.

500 distinct axis-label-like formulas (scripts, fractions, radicals, Greek, operators with
limits, stretchy parentheses), measured by this module and by RendererAgg with ismath=True (every
formula distinct, so matplotlib's parse cache does not hide the work); then add_math of the same
formulas (time per formula). Best of a few repeats, all in one process.
"""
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


if __name__ == "__main__":
    main()
