"""Hexagonal binning of 2·10^5 points, cells coloured by count on a log scale."""
import math

import numpy as np

import plotkit
from plotkit import Axes, core


def build(gridsize: int = 40) -> core.Scene:
    rng = np.random.default_rng(11)
    n = 200_000
    xs = rng.normal(size=n)
    ys = 0.6 * xs + rng.normal(scale=0.6, size=n)
    (xlo, xhi), (ylo, yhi) = (-4.0, 4.0), (-4.0, 4.0)
    cells = core.hexbin(xs, ys, gridsize, xlo, xhi, ylo, yhi)
    # Cell steps as hexbin lays out its two lattices (see its doc string).
    sx = (xhi - xlo) / gridsize
    sy = (yhi - ylo) / max(int(gridsize / math.sqrt(3)), 1)
    counts = np.array([count for _, _, count in cells])
    colors = core.map_colors(counts, plotkit.lut("inferno"), 1.0, float(counts.max()), "log")

    width, height = plotkit.PAGE
    scene = core.Scene(width, height)
    rect = (0.11 * width, 0.12 * height, 0.7 * width, 0.77 * height)
    with Axes(scene, rect, (xlo, xhi), (ylo, yhi), "hexbin, log counts", "x", "y") as ax:
        for (cx, cy, count), color in zip(cells, colors):
            if count == 0:
                continue
            corners = [(cx, cy + sy / 3), (cx + sx / 2, cy + sy / 6), (cx + sx / 2, cy - sy / 6),
                       (cx, cy - sy / 3), (cx - sx / 2, cy - sy / 6), (cx - sx / 2, cy + sy / 6)]
            scene.add_path([ax.to_device(x, y) for x, y in corners], fill_color=color,
                           close=True)
    plotkit.colorbar(scene, (0.86 * width, 0.12 * height, 12, 0.77 * height), "inferno", 1.0,
                     float(counts.max()), "count")
    return scene


def main() -> None:
    plotkit.save(build(), "hexbin", svg=True)


if __name__ == "__main__":
    main()
