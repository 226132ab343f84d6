"""Renders every example into out/ (or the folder given as the first argument).

The figures of one kind each live in their own script (line.py, scatter.py, ...); the figures
below show the drawing calls themselves: 10^6 points with gaps, marker shapes, groups, dashes and
math.
"""
from collections.abc import Callable
from typing import Literal

import numpy as np

import animation
import heatmap
import histogram
import hexbin
import kde
import line
import plotkit
import scatter
import text
import wireframe
from plotkit import BLUE, GREEN, ORANGE, PAGE, Axes, core

rng = np.random.default_rng(7)


def line_plot() -> core.Scene:
    """10^6 points of three random walks, with NaN gaps, and a band around one of them."""
    n = 1_000_000
    x = np.linspace(0, 1000, n)
    walks = [np.cumsum(rng.normal(0, 0.05, n)) + k * 8 for k in range(3)]
    walks[0][200_000:230_000] = np.nan
    walks[1][600_000:601_000] = np.nan
    walks[2][::50_000] = np.nan  # single missing points break the line too
    scene = core.Scene(*PAGE)
    xlim, ylim = plotkit.data_limits(np.tile(x, 3), np.concatenate(walks))
    with Axes(scene, plotkit.axes_rect(*PAGE), xlim, ylim, "10^6 points, NaN gaps") as ax:
        smooth = np.convolve(walks[1], np.ones(5001) / 5001, mode="same")
        scene.add_band_xform(x[::1000], smooth[::1000] - 2, smooth[::1000] + 2, *ax.xform,
                             (255, 127, 14, 60))
        for walk, color in zip(walks, (BLUE, ORANGE, GREEN)):
            scene.add_line_xform(x, walk, *ax.xform, color, stroke_width=1.0)
    return scene


def markers() -> core.Scene:
    """Every marker shape, plain and colour-mapped (the open shapes show their own colours)."""
    scene = core.Scene(*PAGE)
    shapes: list[Literal["o", "s", "D", "^", "v", "+", "x"]] = ["o", "s", "D", "^", "v", "+", "x"]
    with Axes(scene, plotkit.axes_rect(*PAGE), (-0.5, 6.5), (-0.5, 3.5), "marker shapes") as ax:
        for i, shape in enumerate(shapes):
            xs = np.full(5, float(i)) + np.linspace(-0.3, 0.3, 5)
            scene.add_markers_xform(xs, np.full(5, 3.0), *ax.xform, shape, 9, BLUE,
                                    edge_color=(0, 0, 0, 255) if i % 2 else None, edge_width=0.8)
            colors = core.map_colors(np.linspace(0, 1, 5), plotkit.lut("plasma"), 0, 1, "linear")
            scene.add_markers_xform_colored(xs, np.full(5, 2.0), *ax.xform, shape, 9, colors,
                                            edge_width=1.5)
            scene.add_markers_xform_colored(xs, np.full(5, 1.0) + 0.2 * np.sin(xs * 9), *ax.xform,
                                            shape, 9, colors, edge_color=(0, 0, 0, 255),
                                            edge_width=0.6)
    return scene


def groups() -> core.Scene:
    """Nested groups: transforms, a rectangular clip, a circular clip inside it, and opacity."""
    scene = core.Scene(*PAGE)
    w, h = PAGE
    stripes = [(i * 12.0, (i * 37) % 255, 255 - (i * 23) % 255) for i in range(40)]

    def stripe_field() -> None:
        for x, g, b in stripes:
            scene.add_path([(x, 0), (x + 8, 0), (x + 8, h), (x, h)], fill_color=(40, g, b, 255),
                           close=True)

    scene.begin_group(1, 0, 0, 1, 20, 20, clip=(0, 0, 200, 280))
    stripe_field()
    scene.begin_group(1, 0, 0, 1, 100, 140, clip_circle=(0, 0, 80), opacity=0.6)
    scene.add_path([(-100, -100), (100, -100), (100, 100), (-100, 100)],
                   fill_color=(255, 255, 255, 255), close=True)
    scene.add_path([(-60, 0), (0, -60), (60, 0), (0, 60)], fill_color=(220, 30, 30, 255),
                   close=True)
    scene.end_group()
    scene.end_group()
    # A rotated group with overlapping translucent squares, then the same at group opacity 0.5:
    # inside a group the overlap is composited once, so it does not darken.
    for k, opacity in enumerate((1.0, 0.5)):
        c, s = np.cos(0.3), np.sin(0.3)
        scene.begin_group(c, s, -s, c, 270 + k * 90, 60 + k * 140, opacity=opacity)
        scene.add_path([(0, 0), (70, 0), (70, 70), (0, 70)], fill_color=BLUE, close=True)
        scene.add_path([(35, 35), (105, 35), (105, 105), (35, 105)], fill_color=ORANGE, close=True)
        scene.end_group()
    return scene


# (cap, join) pairs of the dash figure.
STYLES: list[tuple[Literal["butt", "round", "square"], Literal["miter", "round", "bevel"]]] = [
    ("butt", "miter"), ("round", "round"), ("square", "bevel")]


def dashes() -> core.Scene:
    """Dash patterns with each cap and join; a one-entry dash list draws solid."""
    scene = core.Scene(*PAGE)
    patterns = [None, [6, 3], [1, 3], [12, 4, 2, 4], [5.0]]
    for row, dash in enumerate(patterns):
        for col, (cap, join) in enumerate(STYLES):
            x0, y0 = 30 + col * 145, 30 + row * 48
            zig = [(x0 + 12 * i, y0 + (0 if i % 2 else 30)) for i in range(11)]
            scene.add_path(zig, stroke_color=(30, 30, 30, 255), stroke_width=3.5, dash=dash,
                           cap=cap, join=join)
            if plotkit.HAS_TEXT and row == 0:
                scene.add_text(x0, 18, f"{cap} / {join}", 9)
    x = np.linspace(0, 10, 400)
    ax = Axes(scene, (30, 275, 420, 60), (0, 10), (-1.2, 1.2))
    scene.add_line_xform(x, np.sin(x), *ax.xform, (214, 39, 40, 200), stroke_width=2,
                         dash=[8, 3, 2, 3])
    return scene


def math() -> core.Scene:
    """Formulas in the math notation, mixed with plain text (drawn only when math is built)."""
    scene = core.Scene(*PAGE)
    lines = [
        r"Gaussian: $f(x) = \frac{1}{\sigma\sqrt{2\pi}} e^{-\frac{(x-\mu)^2}{2\sigma^2}}$",
        r"$\displaystyle\sum_{k=1}^{n} k^2 = \frac{n(n+1)(2n+1)}{6}$",
        r"$\int_0^\infty e^{-x^2}\,dx = \frac{\sqrt{\pi}}{2} \quad \lim_{n\to\infty} "
        r"\left(1 + \frac{1}{n}\right)^n = e$",
        r"$A = \begin{pmatrix} a & b \\ c & d \end{pmatrix} \quad |x| = "
        r"\begin{cases} x & x \geq 0 \\ -x & x < 0 \end{cases}$",
        r"$\hat{\theta} \in \mathbb{R}^n,\ \vec{v} \cdot \vec{w} \leq \left\Vert v \right\Vert\,"
        r"\textcolor{#d62728}{\mathcal{L}(\theta)} \neq \sqrt[3]{\alpha_i^2 + \beta_j^2}$",
    ]
    y = 30.0
    for line in lines:
        _, ascent, depth = scene.measure_math(line, 17)  # stack the lines by their real extents
        scene.add_math(30, y + ascent, line, 17, (20, 20, 60, 255))
        y += ascent + depth + 22
    return scene


# Every still figure: (output name, builder, also as SVG, also as PDF).
FIGURES: list[tuple[str, Callable[[], core.Scene], bool, bool]] = [
    ("line", line.build, True, True),
    ("line_1e6", line_plot, False, False),
    ("scatter_1e5", scatter.build, False, False),
    ("histogram", histogram.build, True, False),
    ("heatmap", heatmap.build, True, True),
    ("hexbin", hexbin.build, True, False),
    ("kde", kde.build, True, False),
    ("wireframe", wireframe.build, True, True),
    ("text", text.build, True, True),
    ("markers", markers, True, True),
    ("groups", groups, True, True),
    ("dashes", dashes, False, False),
    ("math", math, True, False),
]


def main() -> None:
    for name, build, svg, pdf in FIGURES:
        plotkit.save(build(), name, svg=svg, pdf=pdf)
    animation.main()


if __name__ == "__main__":
    main()
