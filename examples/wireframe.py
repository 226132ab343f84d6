"""A 3D wireframe surface, projected natively and drawn far to near."""
import numpy as np

import plotkit
from plotkit import core

ELEV, AZIM = 28.0, -55.0


def build(n: int = 36) -> core.Scene:
    u = np.linspace(-3.0, 3.0, n)
    xx, yy = np.meshgrid(u, u)
    zz = np.sin(np.hypot(xx, yy) * 1.6) / (1.0 + 0.3 * np.hypot(xx, yy))
    zmin, zmax = float(zz.min()), float(zz.max())

    width, height = plotkit.PAGE
    scene = core.Scene(width, height)
    # Fit the projected unit cube into the page.
    min_x, max_x, min_y, max_y = core.cube_screen_bbox(ELEV, AZIM)
    scale = min(0.8 * width / (max_x - min_x), 0.8 * height / (max_y - min_y))
    view = (ELEV, AZIM, -3.0, 6.0, -3.0, 6.0, zmin, zmax - zmin, width / 2, height / 2 + 10,
            (min_x + max_x) / 2, (min_y + max_y) / 2, scale)

    # The grid lines, each a polyline, drawn from the farthest (smallest mean depth) on.
    lines = [(xx[i], yy[i], zz[i]) for i in range(n)] + [(xx[:, j], yy[:, j], zz[:, j])
                                                         for j in range(n)]
    projected = [(core.project3d(x, y, z, *view), float(np.mean(z))) for x, y, z in lines]
    colors = core.map_colors([level for _, level in projected], plotkit.lut("viridis"), zmin,
                             zmax, "linear")
    by_depth = sorted(zip(projected, colors), key=lambda item: float(np.mean(item[0][0][2])))
    for ((dx, dy, _), _), color in by_depth:
        scene.add_path(list(zip(dx, dy)), stroke_color=color, stroke_width=0.8)

    # The box's floor edges for orientation.
    cx = np.array([-3.0, 3.0, 3.0, -3.0, -3.0])
    cy = np.array([-3.0, -3.0, 3.0, 3.0, -3.0])
    fx, fy, _ = core.project3d(cx, cy, np.full(5, zmin), *view)
    scene.add_path(list(zip(fx, fy)), stroke_color=(120, 120, 120, 255), stroke_width=0.6)
    if plotkit.HAS_TEXT:
        scene.add_text(20, 24, "sin(1.6 r) / (1 + 0.3 r)", 11, plotkit.GREY)
    return scene


def main() -> None:
    plotkit.save(build(), "wireframe", svg=True, pdf=True)


if __name__ == "__main__":
    main()
