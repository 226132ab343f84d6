"""Renders the gallery into out/ (or the folder given as the first argument)."""
import sys
from pathlib import Path

import numpy as np

import plotkit
from plotkit import Axes, core

OUT = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "out"
DPI = 200
PAGE = (6.4 * 72, 4.8 * 72)
BLUE, ORANGE, GREEN = (31, 119, 180, 255), (255, 127, 14, 255), (44, 160, 44, 255)
rng = np.random.default_rng(7)


def save(name, scene, svg=False, pdf=False):
    """Writes the PNG, and with `svg` / `pdf` the same page as an SVG / tagged PDF beside it."""
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / name).write_bytes(scene.to_png(dpi=DPI))
    print(f"wrote {OUT / name}")
    if svg:
        path = (OUT / name).with_suffix(".svg")
        path.write_text(scene.to_svg(dpi=DPI), encoding="utf-8")
        print(f"wrote {path}")
    if pdf:
        path = (OUT / name).with_suffix(".pdf")
        title = name.removesuffix(".png").replace("_", " ")
        path.write_bytes(scene.to_pdf(tagged=True, title=title, alt=f"gallery plot: {title}"))
        print(f"wrote {path}")


def line_plot():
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
    save("line_1e6.png", scene)


def scatter():
    """10^5 markers coloured by distance from the centre, with dark edges."""
    n = 100_000
    xs, ys = rng.normal(size=n), rng.normal(size=n) * 0.7 + 0.3 * rng.normal(size=n) ** 2
    values = np.hypot(xs, ys)
    colors = core.map_colors(values, plotkit.lut("viridis"), 0.0, float(values.max()), "linear")
    scene = core.Scene(*PAGE)
    xlim, ylim = plotkit.data_limits(xs, ys)
    with Axes(scene, plotkit.axes_rect(*PAGE), xlim, ylim, "10^5 colour-mapped markers") as ax:
        scene.add_markers_xform_colored(xs, ys, *ax.xform, "o", 4.0, colors,
                                        edge_color=(20, 20, 20, 200), edge_width=0.4)
    save("scatter_1e5.png", scene)


def markers():
    """Every marker shape, plain and colour-mapped (the open shapes show their own colours)."""
    scene = core.Scene(*PAGE)
    shapes = ["o", "s", "D", "^", "v", "+", "x"]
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
    save("markers.png", scene, svg=True, pdf=True)


def heatmap():
    """A 600x400 field through a colormap, log-normed in the second panel."""
    yy, xx = np.mgrid[0:400, 0:600]
    field = np.sin(xx / 40.0) * np.cos(yy / 30.0) + 0.002 * xx
    field[150:170, 250:350] = np.nan  # transparent hole
    scene = core.Scene(*PAGE)
    w, h = PAGE
    left = (0.08 * w, 0.15 * h, 0.4 * w, 0.7 * h)
    right = (0.55 * w, 0.15 * h, 0.4 * w, 0.7 * h)
    with Axes(scene, left, (0, 600), (400, 0), "viridis, linear"):
        scene.add_colormapped_image(field.ravel(), 600, 400, -1.0, 2.2, plotkit.lut("viridis"),
                                    True, *left)
    positive = np.exp(field * 2)
    with Axes(scene, right, (0, 600), (0, 400), "magma, log, origin lower"):
        scene.add_colormapped_image(positive.ravel(), 600, 400, 0.1, 100.0, plotkit.lut("magma"),
                                    False, *right, norm="log")
    save("heatmap.png", scene, svg=True, pdf=True)


def groups():
    """Nested groups: transforms, a rectangular clip, a circular clip inside it, and opacity."""
    scene = core.Scene(*PAGE)
    w, h = PAGE
    stripes = [(i * 12.0, (i * 37) % 255, 255 - (i * 23) % 255) for i in range(40)]

    def stripe_field():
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
    save("groups.png", scene, svg=True, pdf=True)


def dashes():
    """Dash patterns with each cap and join; a one-entry dash list draws solid."""
    scene = core.Scene(*PAGE)
    patterns = [None, [6, 3], [1, 3], [12, 4, 2, 4], [5.0]]
    for row, dash in enumerate(patterns):
        for col, (cap, join) in enumerate((("butt", "miter"), ("round", "round"),
                                           ("square", "bevel"))):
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
    save("dashes.png", scene)


def text():
    """Text sizes and faces (drawn only when text support is built)."""
    if not plotkit.HAS_TEXT:
        print("skipped text.png: no text support in this build")
        return
    scene = core.Scene(*PAGE)
    y = 40
    for size, font in ((22, "body"), (18, "bold"), (14, "italic"), (11, "bold italic"),
                       (8, "body")):
        scene.add_text(30, y, f"{font} {size} pt: 0123456789 ±×÷ αβγ", size,
                       (20, 20, 60, 255), font)
        y += size * 1.6
    save("text.png", scene, svg=True, pdf=True)


def math():
    """Formulas in the math notation, mixed with plain text (drawn only when math is built)."""
    if not hasattr(core.Scene, "add_math"):
        print("skipped math.png: no math support in this build")
        return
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
    y = 30
    for line in lines:
        _, ascent, depth = scene.measure_math(line, 17)  # stack the lines by their real extents
        scene.add_math(30, y + ascent, line, 17, (20, 20, 60, 255))
        y += ascent + depth + 22
    save("math.png", scene, svg=True)


def animation():
    """A travelling wave with a moving marker, 24 frames, as a GIF and as an APNG."""
    page = (4.0 * 72, 3.0 * 72)
    x = np.linspace(0, 4 * np.pi, 400)
    scenes = []
    for k in range(24):
        phase = 2 * np.pi * k / 24
        scene = core.Scene(*page)
        with Axes(scene, plotkit.axes_rect(*page), (0, 4 * np.pi), (-1.3, 1.3),
                  "travelling wave") as ax:
            scene.add_band_xform(x, np.sin(x - phase) - 0.2, np.sin(x - phase) + 0.2, *ax.xform,
                                 (31, 119, 180, 50))
            scene.add_line_xform(x, np.sin(x - phase), *ax.xform, BLUE, stroke_width=2.0)
            head = np.array([phase * 2])
            scene.add_markers_xform(head, np.sin(head - phase), *ax.xform, "o", 12, ORANGE,
                                    edge_color=(0, 0, 0, 255), edge_width=0.8)
        scenes.append(scene)
    OUT.mkdir(parents=True, exist_ok=True)
    (OUT / "animation.gif").write_bytes(core.scenes_to_gif(scenes, 100 / 72, 8))
    print(f"wrote {OUT / 'animation.gif'}")
    (OUT / "animation.png").write_bytes(core.scenes_to_apng(scenes, 100, 1, 12))
    print(f"wrote {OUT / 'animation.png'}")


def main():
    for draw in (line_plot, scatter, markers, heatmap, groups, dashes, text, math, animation):
        draw()


if __name__ == "__main__":
    main()
