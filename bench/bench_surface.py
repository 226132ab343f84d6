"""Raw pixels of a figure without a PNG round trip, against the PNG path and matplotlib's canvas;
and the cost of omitted arguments, whose defaults come from the binding's rows."""
import io
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from _common import ROOT, best_of, core, report  # noqa: E402

sys.path.insert(0, str(ROOT / "examples"))
import plotkit  # noqa: E402

DPI = 200
rng = np.random.default_rng(0)
xs = np.linspace(0, 100, 200_000)
ys = np.cumsum(rng.normal(size=xs.size))

scene = core.Scene(*plotkit.PAGE)
xlim, ylim = plotkit.data_limits(xs, ys)
with plotkit.Axes(scene, plotkit.axes_rect(*plotkit.PAGE), xlim, ylim) as axes:
    scene.add_line_xform(xs, ys, *axes.xform, plotkit.BLUE, stroke_width=1.0)

width, height, rgba = scene.to_rgba(dpi=DPI)
decoded = Image.open(io.BytesIO(scene.to_png(dpi=DPI)))
assert decoded.size == (width, height) and decoded.tobytes() == rgba

ours = best_of(lambda: scene.to_rgba(dpi=DPI))
peer = best_of(lambda: Image.open(io.BytesIO(scene.to_png(dpi=DPI))).tobytes())
report("RGBA pixels of a figure, 1280x960: to_rgba", ours, peer, "to_png+Pillow",
       "faster: > 1x")

fig = plt.figure(figsize=(6.4, 4.8), dpi=DPI)
ax = fig.add_subplot()
ax.plot(xs, ys, lw=1.0)


def matplotlib_pixels():
    fig.canvas.draw()
    return bytes(fig.canvas.buffer_rgba())


ours = best_of(lambda: scene.to_rgba(dpi=DPI))
peer = best_of(matplotlib_pixels)
report("RGBA pixels of a 2e5-point line figure, 200 dpi", ours, peer,
       f"matplotlib {matplotlib.__version__}", "faster: > 1x")

# Omitted optional arguments are bound to the row's default objects; spelling every default out
# costs the caller keyword matching, so the omitted form should be no slower.
small = core.Scene(10, 10)
calls = 20_000


def omitted():
    for _ in range(calls):
        small.measure_text("Ag", 10.0)


def spelled_out():
    for _ in range(calls):
        small.measure_text("Ag", 10.0, font="body")


ours = best_of(omitted)
peer = best_of(spelled_out)
report(f"{calls} measure_text calls, default font omitted", ours, peer, "default given",
       "no slower: >= 0.9x")
print(f"(Pillow {Image.__version__}, numpy {np.__version__})")
