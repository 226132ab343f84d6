"""The SVG document drawn by an independent renderer matches the page's own PNG rendering."""
import io
import shutil
import subprocess

import numpy as np
import pytest
from PIL import Image

import _corvanta_core as cc
from svg_helpers import png_pixels

RSVG = shutil.which("rsvg-convert")
pytestmark = pytest.mark.skipif(RSVG is None, reason="rsvg-convert is not installed")


def rsvg_pixels(document):
    """The document rasterised at one pixel per point on a white background."""
    png = subprocess.run(
        [RSVG, "--dpi-x", "72", "--dpi-y", "72", "--background-color", "white"],
        input=document.encode("utf-8"), capture_output=True, check=True,
    ).stdout
    return np.asarray(Image.open(io.BytesIO(png)).convert("RGBA"))  # opaque: may come as RGB


def test_shapes_groups_markers_and_images_match_the_png():
    scene = cc.Scene(120, 80)
    scene.add_path([(0, 0), (40, 0), (40, 40), (0, 40)], fill_color=(31, 119, 180, 255), close=True)
    # A square with a square hole under the even-odd rule.
    scene.add_path([(50, 0), (90, 0), (90, 40), (50, 40), (50, 0), (60, 10), (80, 10), (80, 30),
                    (60, 30), (60, 10)], fill_color=(255, 127, 14, 255), close=True,
                   fill_rule="evenodd")
    scene.add_path([(0, 60), (120, 60)], stroke_color=(44, 160, 44, 128), stroke_width=6)
    # Scaled group, clipped in its own coordinates to its left half, at half opacity.
    scene.begin_group(2, 0, 0, 2, 90, 0, clip=(0, 0, 7, 20), opacity=0.5)
    scene.add_path([(0, 0), (15, 0), (15, 20), (0, 20)], fill_color=(214, 39, 40, 255), close=True)
    scene.end_group()
    quadrants = bytes((255, 0, 0, 255)) + bytes((0, 255, 0, 255)) + bytes((0, 0, 255, 255)) + \
        bytes((0, 0, 0, 128))
    scene.add_image(quadrants, 2, 2, 0, 42, 16, 16)
    xs = np.array([25.0, 45.0])
    scene.add_markers_xform(xs, np.full(2, 50.0), 1, 0, 1, 0, "s", 8, (148, 103, 189, 255))
    scene.add_markers_xform_colored(np.array([70.0, 85.0]), np.full(2, 50.0), 1, 0, 1, 0, "o", 8,
                                    [(255, 0, 0, 128), (0, 0, 255, 255)])

    ours = png_pixels(scene.to_png(dpi=72)).astype(int)
    theirs = rsvg_pixels(scene.to_svg(dpi=72)).astype(int)
    assert ours.shape == theirs.shape == (80, 120, 4)
    probes = {
        "fill": (20, 20), "hole": (70, 20), "ring": (55, 20), "stroke": (60, 60),
        "clipped in": (100, 10), "clipped out": (115, 10), "image red": (4, 46),
        "image green": (12, 46), "image blue": (4, 54), "image translucent": (12, 54),
        "marker": (25, 50), "marker 2": (45, 50), "translucent mark": (70, 50),
        "opaque mark": (85, 50), "background": (110, 75),
    }
    for name, (x, y) in probes.items():
        assert np.abs(ours[y, x] - theirs[y, x]).max() <= 3, (name, ours[y, x], theirs[y, x])
