"""Histogram of two samples, with the density curve of one drawn over it."""
import numpy as np

import plotkit
from plotkit import Axes, core


def bars(scene: core.Scene, ax: Axes, edges: list[float], counts: list[float],
         color: plotkit.Color) -> None:
    for left, right, count in zip(edges, edges[1:], counts):
        x0, y0 = ax.to_device(left, 0.0)
        x1, y1 = ax.to_device(right, count)
        scene.add_path([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill_color=color,
                       stroke_color=(255, 255, 255, 255), stroke_width=0.4, close=True)


def build() -> core.Scene:
    rng = np.random.default_rng(3)
    first = rng.normal(0.0, 1.0, 20_000)
    second = rng.gamma(3.0, 0.6, 20_000) - 1.0
    both = core.data_range(np.concatenate([first, second]))
    assert both is not None
    edges_a, counts_a = core.histogram(first, 40, range=both, density=True)
    edges_b, counts_b = core.histogram(second, 40, range=both, density=True)
    scene = core.Scene(*plotkit.PAGE)
    ylim = (0.0, max(counts_a + counts_b) * 1.1)
    with Axes(scene, plotkit.axes_rect(*plotkit.PAGE), both, ylim, "two samples",
              "value", "density") as ax:
        bars(scene, ax, edges_a, counts_a, (31, 119, 180, 150))
        bars(scene, ax, edges_b, counts_b, (255, 127, 14, 150))
        grid = np.linspace(both[0], both[1], 300)
        density = np.exp(-grid**2 / 2) / np.sqrt(2 * np.pi)
        scene.add_line_xform(grid, density, *ax.xform, (20, 60, 120, 255), stroke_width=1.5)
    return scene


def main() -> None:
    plotkit.save(build(), "histogram", svg=True)


if __name__ == "__main__":
    main()
