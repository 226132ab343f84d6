"""Text measurement and text adding: this module against matplotlib's Agg text measurement.

measure_text over 10,000 tick-label-like strings vs RendererAgg.get_text_width_height_descent on
the same strings and the same family (target: at least 5x faster), and add_text of 10,000 labels
(time per label). Best of a few repeats, all in one process.
"""
from matplotlib.backends.backend_agg import RendererAgg
from matplotlib.font_manager import FontProperties

from _common import best_of, core as cc

N = 10_000
REPEATS = 3
SIZE = 10.0


def tick_labels(n):
    """Labels like axis ticks: fixed and scientific numbers, minus signs, multipliers, dates."""
    out = []
    for i in range(n):
        v = (i * 7919 % 100_003) / 37.0 - 1000.0
        kind = i % 6
        if kind == 0:
            out.append(f"{v:.1f}")
        elif kind == 1:
            out.append(f"{v:.3g}".replace("-", "\u2212"))
        elif kind == 2:
            out.append(f"{v * 1e-6:.0e}")
        elif kind == 3:
            out.append(f"\u00d710{i % 10}")
        elif kind == 4:
            out.append(f"2024-{i % 12 + 1:02d}-{i % 28 + 1:02d}")
        else:
            out.append(f"{int(v)}%")
    return out


def main():
    labels = tick_labels(N)
    family = cc.resolved_font_name()
    scene = cc.Scene(600, 400)
    measure = scene.measure_text
    ours = best_of(lambda: [measure(t, SIZE) for t in labels], REPEATS)

    renderer = RendererAgg(600, 400, 72)
    prop = FontProperties(family=family, size=SIZE)
    theirs = best_of(lambda: [renderer.get_text_width_height_descent(t, prop, ismath=False)
                           for t in labels], REPEATS)

    def add_all():
        s = cc.Scene(600, 400)
        for i, t in enumerate(labels):
            s.add_text(10.0, 20.0 + i % 300, t, SIZE)

    added = best_of(add_all, REPEATS)

    print(f"body family: {family}")
    print(f"measure_text x{N}: ours {ours * 1e3:.1f} ms, matplotlib {theirs * 1e3:.1f} ms, "
          f"ratio {theirs / ours:.1f}x faster (target >= 5x)")
    print(f"add_text x{N}: {added * 1e3:.1f} ms, {added / N * 1e6:.2f} us per label")


if __name__ == "__main__":
    main()
