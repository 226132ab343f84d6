"""Scatter plot of 10^5 points coloured by a value, with a colorbar."""
import numpy as np

import plotkit
from plotkit import Axes, core


def build(n: int = 100_000) -> core.Scene:
    rng = np.random.default_rng(7)
    xs = rng.normal(size=n)
    ys = rng.normal(size=n) * 0.7 + 0.3 * rng.normal(size=n) ** 2
    values = np.hypot(xs, ys)
    vmax = float(values.max())
    colors = core.map_colors(values, plotkit.lut("viridis"), 0.0, vmax, "linear")
    width, height = plotkit.PAGE
    scene = core.Scene(width, height)
    xlim, ylim = plotkit.data_limits(xs, ys)
    rect = (0.11 * width, 0.12 * height, 0.7 * width, 0.77 * height)
    with Axes(scene, rect, xlim, ylim, f"{n:,} colour-mapped markers", "x", "y") as ax:
        scene.add_markers_xform_colored(xs, ys, *ax.xform, "o", 4.0, colors,
                                        edge_color=(20, 20, 20, 200), edge_width=0.4)
    plotkit.colorbar(scene, (0.86 * width, 0.12 * height, 12, 0.77 * height), "viridis", 0.0,
                     vmax, "radius")
    return scene


def main() -> None:
    plotkit.save(build(), "scatter_1e5")


if __name__ == "__main__":
    main()
