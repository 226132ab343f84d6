"""A small plotting layer on the core: axes boxes with ticks, data limits, colormap lookup.

The gallery and the plot benchmarks draw their figures through it, as the package's own Python
layer would.
"""
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / os.environ.get("CV_BUILD_DIR", "build") / "python"))

import _corvanta_core as core  # noqa: E402

BLACK = (0, 0, 0, 255)
GREY = (90, 90, 90, 255)
HAS_TEXT = hasattr(core.Scene, "add_text")


def figure(width_in, height_in):
    """A page of the given size in inches."""
    return core.Scene(width_in * 72.0, height_in * 72.0)


def lut(name, alpha=1.0):
    """The 1024-byte RGBA lookup table of a named colormap."""
    return core.colormap_rgba_lut(core.colormap_table(name), alpha)


def padded(bounds, fraction=0.05):
    lo, hi = bounds
    pad = (hi - lo) * fraction or 0.5
    return lo - pad, hi + pad


class Axes:
    """A plot rectangle (points) showing data limits xlim x ylim, y up."""

    def __init__(self, scene, rect, xlim, ylim, title=None):
        self.scene, self.rect, self.xlim, self.ylim, self.title = scene, rect, xlim, ylim, title
        x, y, w, h = rect
        self.ax = w / (xlim[1] - xlim[0])
        self.bx = x - xlim[0] * self.ax
        self.ay = -h / (ylim[1] - ylim[0])
        self.by = y + h - ylim[0] * self.ay

    @property
    def xform(self):
        """The (ax, bx, ay, by) device transform of the fast paths."""
        return self.ax, self.bx, self.ay, self.by

    def __enter__(self):
        x, y, w, h = self.rect
        self.scene.begin_group(1, 0, 0, 1, 0, 0, clip=(x, y, w, h))
        return self

    def __exit__(self, *exc):
        self.scene.end_group()
        self.decorate()

    def decorate(self, size=8.0):
        """Frame, ticks and tick labels (labels only when text is available)."""
        s, (x, y, w, h) = self.scene, self.rect
        s.add_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], stroke_color=BLACK,
                   stroke_width=0.8, close=True, join="miter")
        for value, label in core.nice_ticks(*self.xlim):
            px = self.ax * value + self.bx
            s.add_path([(px, y + h), (px, y + h + 3.5)], stroke_color=BLACK, stroke_width=0.8)
            self.label(px, y + h + 5 + size, label, size, "center")
        for value, label in core.nice_ticks(*self.ylim):
            py = self.ay * value + self.by
            s.add_path([(x, py), (x - 3.5, py)], stroke_color=BLACK, stroke_width=0.8)
            self.label(x - 5, py + size * 0.35, label, size, "right")
        if self.title:
            self.label(x + w / 2, y - 6, self.title, size * 1.25, "center")

    def label(self, px, py, text, size, align):
        if not HAS_TEXT:
            return
        width = self.scene.measure_text(text, size) if align != "left" else 0.0
        shift = width / 2 if align == "center" else width if align == "right" else 0.0
        self.scene.add_text(px - shift, py, text, size, GREY)


def axes_rect(page_w, page_h):
    """The plot rectangle of a default single-axes figure, from the page size in points."""
    return 0.125 * page_w, 0.12 * page_h, 0.775 * page_w, 0.77 * page_h


def data_limits(xs, ys):
    """Padded limits of the points whose x and y are both finite."""
    bounds = core.paired_range(xs, ys)
    if bounds is None:
        return (0.0, 1.0), (0.0, 1.0)
    return padded(bounds[0]), padded(bounds[1])
