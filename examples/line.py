"""Line plot with ticks and labels: the figure the guide walks through, step by step."""
import numpy as np

import plotkit
from plotkit import Axes, core

# Band sizes of the one axes, in points: title, x label, y label, x ticks, y ticks,
# colorbar width and height (none), least left margin, right margin.
BANDS = (20.0, 18.0, 18.0, 14.0, 28.0, 0.0, 0.0, 0.0, 12.0)


def build() -> core.Scene:
    # 1. Layout: where the plot area and its label bands go on the page.
    width, height = plotkit.PAGE
    layout = core.solve_layout(width, height, 1, 1, [BANDS], outer_margin=8.0)
    plot = layout.axes[0].plot

    # 2. Data and axis limits; the ticks follow from the limits (plotkit.Axes calls nice_ticks).
    x = np.linspace(0.0, 10.0, 500)
    curves = {"damped": np.exp(-x / 4) * np.cos(2 * x), "growth": 1 - np.exp(-x / 2),
              "noise": 0.3 * np.sin(5 * x) * np.sin(0.7 * x) - 0.5}
    bounds = core.data_range(np.concatenate(list(curves.values())))
    assert bounds is not None
    xlim, ylim = (0.0, 10.0), plotkit.padded(bounds)

    # 3. Scene building: data inside a clipped group, then the frame, ticks and labels.
    scene = core.Scene(width, height)
    rect = (plot.x, plot.y, plot.w, plot.h)
    colors = (plotkit.BLUE, plotkit.ORANGE, plotkit.GREEN)
    with Axes(scene, rect, xlim, ylim, "three signals", "time (s)", "amplitude") as ax:
        envelope = np.exp(-x / 4)
        scene.add_band_xform(x, -envelope, envelope, *ax.xform, (31, 119, 180, 40))
        for (name, y), color in zip(curves.items(), colors):
            dash = [6.0, 3.0] if name == "noise" else None
            scene.add_line_xform(x, y, *ax.xform, color, stroke_width=1.6, dash=dash)
    legend(scene, ax, list(curves), colors)
    return scene


def legend(scene: core.Scene, ax: Axes, names: list[str],
           colors: tuple[plotkit.Color, ...]) -> None:
    x, y, w, _ = ax.rect
    left, top = x + w - 80, y + 8
    scene.add_path([(left, top), (left + 72, top), (left + 72, top + 14 * len(names) + 4),
                    (left, top + 14 * len(names) + 4)], fill_color=(255, 255, 255, 220),
                   stroke_color=(200, 200, 200, 255), stroke_width=0.5, close=True)
    for i, (name, color) in enumerate(zip(names, colors)):
        row = top + 11 + 14 * i
        scene.add_path([(left + 5, row - 3), (left + 22, row - 3)], stroke_color=color,
                       stroke_width=1.6)
        ax.label(left + 27, row, name, 8.0, "left")


def main() -> None:
    # 4. Output: the same scene as PNG, SVG and tagged PDF.
    plotkit.save(build(), "line", svg=True, pdf=True)


if __name__ == "__main__":
    main()
