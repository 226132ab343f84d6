"""Whole figures from numpy arrays to PNG bytes against matplotlib (Agg, savefig, dpi 200).

Both sides draw the same figure size with an axes box, ticks and (when text exists) tick labels.
"""
import io
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from _common import ROOT, best_of, report  # noqa: E402

sys.path.insert(0, str(ROOT / "examples"))
import plotkit  # noqa: E402

core = plotkit.core
FIG = (6.4, 4.8)  # inches
PAGE = (FIG[0] * 72, FIG[1] * 72)  # points
DPI = 200
rng = np.random.default_rng(0)

N_LINE = 1_000_000
line_x = np.linspace(0, 100, N_LINE)
line_y = np.cumsum(rng.normal(size=N_LINE))
N_MARK = 100_000
mark_x = rng.normal(size=N_MARK)
mark_y = rng.normal(size=N_MARK)
mark_v = np.hypot(mark_x, mark_y)
heat = np.sin(np.linspace(0, 12, 1000))[:, None] * np.cos(np.linspace(0, 9, 1000))[None, :]
VIRIDIS = plotkit.lut("viridis")


def ours_figure(xs, ys, draw):
    scene = plotkit.figure(*FIG)
    xlim, ylim = plotkit.data_limits(xs, ys)
    with plotkit.Axes(scene, plotkit.axes_rect(*PAGE), xlim, ylim) as axes:
        draw(scene, axes)
    return scene.to_png(dpi=DPI)


def ours_line():
    return ours_figure(line_x, line_y, lambda s, a: s.add_line_xform(
        line_x, line_y, *a.xform, (31, 119, 180, 255), stroke_width=1.5))


def ours_markers():
    return ours_figure(mark_x, mark_y, lambda s, a: s.add_markers_xform(
        mark_x, mark_y, *a.xform, "o", 4.47, (31, 119, 180, 255)))


def ours_colored_markers():
    def draw(s, a):
        colors = core.map_colors(mark_v, VIRIDIS, float(mark_v.min()), float(mark_v.max()),
                                 "linear")
        s.add_markers_xform_colored(mark_x, mark_y, *a.xform, "o", 4.47, colors)
    return ours_figure(mark_x, mark_y, draw)


def ours_heatmap():
    scene = plotkit.figure(*FIG)
    rect = plotkit.axes_rect(*PAGE)
    with plotkit.Axes(scene, rect, (-0.5, 999.5), (999.5, -0.5)):
        scene.add_colormapped_image(heat.ravel(), 1000, 1000, float(heat.min()), float(heat.max()),
                                    VIRIDIS, True, *rect)
    return scene.to_png(dpi=DPI)


def mpl_figure(draw):
    fig, ax = plt.subplots(figsize=FIG)
    draw(ax)
    buf = io.BytesIO()
    fig.savefig(buf, format="png", dpi=DPI)
    plt.close(fig)
    return buf.getvalue()


def mpl_line():
    return mpl_figure(lambda ax: ax.plot(line_x, line_y, lw=1.5))


def mpl_markers():
    return mpl_figure(lambda ax: ax.scatter(mark_x, mark_y, s=20))


def mpl_colored_markers():
    return mpl_figure(lambda ax: ax.scatter(mark_x, mark_y, s=20, c=mark_v, cmap="viridis"))


def mpl_heatmap():
    return mpl_figure(lambda ax: ax.imshow(heat, cmap="viridis", aspect="auto"))


PEAK_SCRIPT = f"""
import sys
sys.path.insert(0, {str(ROOT / 'bench')!r})
import bench_plot


def status_kb(key):
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith(key))


before = status_kb("VmRSS:")
with open("/proc/self/clear_refs", "w") as f:
    f.write("5")  # resets the peak resident size to the current one
bench_plot.ours_line()
print(status_kb("VmHWM:") - before)
"""


def peak_memory_mb():
    """Peak resident memory the 10^6-point figure adds, in a fresh process whose input arrays
    and imports are already in place (Linux: the peak is reset just before the render)."""
    out = subprocess.run([sys.executable, "-c", PEAK_SCRIPT], check=True, capture_output=True,
                         text=True).stdout
    return int(out.split()[-1]) / 1024


def main():
    cases = [
        ("line, 10^6 points", ours_line, mpl_line, ">= 2x"),
        ("markers, 10^5 points", ours_markers, mpl_markers, ">= 2x"),
        ("colour-mapped markers, 10^5 points", ours_colored_markers, mpl_colored_markers,
         ">= 8x"),
        ("heatmap 1000x1000", ours_heatmap, mpl_heatmap, ">= 2x"),
    ]
    for name, ours, peer, target in cases:
        report(f"{name} -> PNG, dpi {DPI}", best_of(ours, 3), best_of(peer, 3), "matplotlib",
               target)
    print(f"{'peak memory added by the 10^6-point figure':<58} {peak_memory_mb():.1f} MB")


if __name__ == "__main__":
    main()
