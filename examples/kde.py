"""Kernel density estimates of three groups, filled under their curves."""
import numpy as np

import plotkit
from plotkit import Axes, core


def build() -> core.Scene:
    rng = np.random.default_rng(5)
    groups = {
        "control": rng.normal(0.0, 1.0, 3000),
        "treated": np.concatenate([rng.normal(1.5, 0.6, 2000), rng.normal(3.5, 0.5, 1000)]),
        "placebo": rng.normal(0.4, 1.3, 3000),
    }
    grid = np.linspace(-4.0, 6.0, 400)
    densities = {name: np.array(core.gaussian_kde(samples, grid, 0.0))  # 0: Scott's rule
                 for name, samples in groups.items()}
    top = max(float(d.max()) for d in densities.values())
    scene = core.Scene(*plotkit.PAGE)
    colors = (plotkit.BLUE, plotkit.ORANGE, plotkit.GREEN)
    with Axes(scene, plotkit.axes_rect(*plotkit.PAGE), (-4.0, 6.0), (0.0, top * 1.1),
              "kernel density", "response", "density") as ax:
        for (name, density), (r, g, b, _) in zip(densities.items(), colors):
            scene.add_band_xform(grid, np.zeros_like(grid), density, *ax.xform, (r, g, b, 60))
            scene.add_line_xform(grid, density, *ax.xform, (r, g, b, 255), stroke_width=1.5)
            peak = int(density.argmax())
            px, py = ax.to_device(float(grid[peak]), float(density[peak]))
            ax.label(px, py - 5, name, 8.0, "center")
    return scene


def main() -> None:
    plotkit.save(build(), "kde", svg=True)


if __name__ == "__main__":
    main()
