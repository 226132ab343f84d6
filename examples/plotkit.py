"""A small plotting layer on the core: figure layout, axes with ticks and labels, colormaps, output.

The examples and the plot benchmarks draw their figures through it, as the package's own Python
layer would: `solve_layout` places the axes, `nice_ticks` labels them, the fast paths draw the
data, and the scene is written as PNG, SVG or PDF.
"""
from __future__ import annotations

import os
import sys
from collections.abc import Sequence
from pathlib import Path
from types import TracebackType
from typing import Literal

import numpy as np
import numpy.typing as npt

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / os.environ.get("CV_BUILD_DIR", "build") / "python"))

import _corvanta_core as core  # noqa: E402

__all__ = ["core", "Axes", "Color", "Floats", "Limits", "Rect", "BLACK", "GREY", "BLUE", "ORANGE",
           "GREEN", "HAS_TEXT", "DPI", "PAGE", "figure", "lut", "padded", "colorbar", "axes_rect",
           "data_limits", "out_dir", "save"]

Color = tuple[int, int, int, int]
Limits = tuple[float, float]
Rect = tuple[float, float, float, float]
Floats = npt.NDArray[np.float64]
Align = Literal["left", "center", "right"]

BLACK: Color = (0, 0, 0, 255)
GREY: Color = (90, 90, 90, 255)
BLUE: Color = (31, 119, 180, 255)
ORANGE: Color = (255, 127, 14, 255)
GREEN: Color = (44, 160, 44, 255)
HAS_TEXT = hasattr(core.Scene, "add_text")
DPI = 200.0
PAGE = (6.4 * 72, 4.8 * 72)  # the default figure, points


def figure(width_in: float, height_in: float) -> core.Scene:
    """A page of the given size in inches."""
    return core.Scene(width_in * 72.0, height_in * 72.0)


def lut(name: str, alpha: float = 1.0) -> bytes:
    """The 1024-byte RGBA lookup table of a named colormap."""
    table = core.colormap_table(name)
    if table is None:
        raise KeyError(f"no colormap named {name!r}")
    return core.colormap_rgba_lut(table, alpha)


def padded(bounds: Limits, fraction: float = 0.05) -> Limits:
    lo, hi = bounds
    pad = (hi - lo) * fraction or 0.5
    return lo - pad, hi + pad


class Axes:
    """A plot rectangle (points) showing data limits xlim x ylim, y up.

    Used as a context manager, it clips the data to the rectangle and draws the frame, the ticks
    and the labels on exit.
    """

    def __init__(self, scene: core.Scene, rect: Rect, xlim: Limits, ylim: Limits,
                 title: str | None = None, xlabel: str | None = None,
                 ylabel: str | None = None) -> None:
        self.scene, self.rect, self.xlim, self.ylim = scene, rect, xlim, ylim
        self.title, self.xlabel, self.ylabel = title, xlabel, ylabel
        x, y, w, h = rect
        self.ax = w / (xlim[1] - xlim[0])
        self.bx = x - xlim[0] * self.ax
        self.ay = -h / (ylim[1] - ylim[0])
        self.by = y + h - ylim[0] * self.ay

    @property
    def xform(self) -> tuple[float, float, float, float]:
        """The (ax, bx, ay, by) device transform of the fast paths."""
        return self.ax, self.bx, self.ay, self.by

    def to_device(self, x: float, y: float) -> tuple[float, float]:
        return self.ax * x + self.bx, self.ay * y + self.by

    def __enter__(self) -> Axes:
        x, y, w, h = self.rect
        self.scene.begin_group(1, 0, 0, 1, 0, 0, clip=(x, y, w, h))
        return self

    def __exit__(self, kind: type[BaseException] | None, error: BaseException | None,
                 trace: TracebackType | None) -> None:
        self.scene.end_group()
        self.decorate()

    def decorate(self, size: float = 8.0) -> None:
        """Frame, ticks, tick labels, axis labels and title (text only when available)."""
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
        if self.xlabel:
            self.label(x + w / 2, y + h + 10 + 2 * size, self.xlabel, size * 1.1, "center")
        if self.ylabel and HAS_TEXT:
            # Rotated a quarter turn counter-clockwise about its anchor.
            s.begin_group(0, -1, 1, 0, x - 30, y + h / 2)
            self.label(0, 0, self.ylabel, size * 1.1, "center")
            s.end_group()

    def label(self, px: float, py: float, text: str, size: float, align: Align) -> None:
        if not HAS_TEXT:
            return
        width = self.scene.measure_text(text, size) if align != "left" else 0.0
        shift = width / 2 if align == "center" else width if align == "right" else 0.0
        self.scene.add_text(px - shift, py, text, size, GREY)


def colorbar(scene: core.Scene, rect: Rect, cmap: str, vmin: float, vmax: float,
             label: str | None = None) -> None:
    """A vertical colour scale with ticks on its right side."""
    x, y, w, h = rect
    ramp = np.linspace(vmax, vmin, 256)  # top row first
    scene.add_colormapped_image(ramp, 1, 256, vmin, vmax, lut(cmap), True, x, y, w, h)
    bar = Axes(scene, rect, (0.0, 1.0), (vmin, vmax))
    scene.add_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], stroke_color=BLACK,
                   stroke_width=0.6, close=True)
    for value, text in core.nice_ticks(vmin, vmax, 6):
        py = bar.ay * value + bar.by
        scene.add_path([(x + w, py), (x + w + 3, py)], stroke_color=BLACK, stroke_width=0.6)
        bar.label(x + w + 5, py + 2.8, text, 8.0, "left")
    if label:
        bar.label(x + w / 2, y - 6, label, 8.0, "center")


def axes_rect(page_w: float, page_h: float) -> Rect:
    """The plot rectangle of a default single-axes figure, from the page size in points."""
    return 0.125 * page_w, 0.12 * page_h, 0.775 * page_w, 0.77 * page_h


def data_limits(xs: Floats, ys: Floats) -> tuple[Limits, Limits]:
    """Padded limits of the points whose x and y are both finite."""
    bounds = core.paired_range(xs, ys)
    if bounds is None:
        return (0.0, 1.0), (0.0, 1.0)
    return padded(bounds[0]), padded(bounds[1])


def out_dir() -> Path:
    """Where the examples write: the folder given as the first argument, else out/."""
    return Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "out"


def save(scene: core.Scene, name: str, svg: bool = False, pdf: bool = False,
         out: Path | None = None) -> None:
    """Writes name.png, and with `svg` / `pdf` the same page as SVG / tagged PDF beside it."""
    folder = out or out_dir()
    folder.mkdir(parents=True, exist_ok=True)
    path = folder / f"{name}.png"
    path.write_bytes(scene.to_png(dpi=DPI))
    print(f"wrote {path}")
    if svg:
        path.with_suffix(".svg").write_text(scene.to_svg(dpi=DPI), encoding="utf-8")
        print(f"wrote {path.with_suffix('.svg')}")
    if pdf:
        title = name.replace("_", " ")
        path.with_suffix(".pdf").write_bytes(
            scene.to_pdf(tagged=True, title=title, alt=f"example plot: {title}"))
        print(f"wrote {path.with_suffix('.pdf')}")
