"""A field shown as a colour-mapped image with contour lines and filled contours beside it."""
import numpy as np

import plotkit
from plotkit import Axes, core

W, H = 300, 200


def field() -> plotkit.Floats:
    yy, xx = np.mgrid[0:H, 0:W]
    values: plotkit.Floats = np.sin(xx / 25.0) * np.cos(yy / 20.0) + 0.004 * xx
    return values


def build() -> core.Scene:
    values = field().ravel()  # row-major, as the grid calls take it
    width, height = plotkit.PAGE
    scene = core.Scene(width, height)
    left = (0.07 * width, 0.15 * height, 0.38 * width, 0.7 * height)
    right = (0.52 * width, 0.15 * height, 0.38 * width, 0.7 * height)
    vmin, vmax = -1.0, 2.2
    levels = np.linspace(-0.8, 2.0, 8)

    # Left: the image, origin at the top, with iso-lines in grid coordinates mapped on top.
    with Axes(scene, left, (0, W), (H, 0), "image + contour lines") as ax:
        scene.add_colormapped_image(values, W, H, vmin, vmax, plotkit.lut("viridis"), True, *left)
        for _, closed, points in core.contour_lines(values, W, H, levels):
            scene.add_path([ax.to_device(c, r) for c, r in points], close=closed,
                           stroke_color=(255, 255, 255, 200), stroke_width=0.7)

    # Right: filled bands rendered natively into an image (its top row is the last grid row).
    edges = np.linspace(vmin, vmax, 9)
    table = core.colormap_table("magma")
    assert table is not None
    band_lut = b"".join(bytes(table[int(i)]) + b"\xff" for i in np.linspace(0, 255, len(edges) - 1))
    rgba, iw, ih = core.contourf_image(values, W, H, edges, band_lut, 2)
    with Axes(scene, right, (0, W), (0, H), "filled contours, origin lower"):
        scene.add_image(rgba, iw, ih, *right)
    plotkit.colorbar(scene, (0.93 * width, 0.15 * height, 10, 0.7 * height), "viridis", vmin,
                     vmax)
    return scene


def main() -> None:
    plotkit.save(build(), "heatmap", svg=True, pdf=True)


if __name__ == "__main__":
    main()
