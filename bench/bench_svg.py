"""SVG output against matplotlib's SVG backend on the same plot: a 20000-point line, 20000
colour-mapped markers and a 200x200 heatmap on one page. Only writing the document is timed on our
side; matplotlib builds its document while drawing, so its savefig is timed whole."""
import io

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from _common import best_of, core, report  # noqa: E402

N = 20_000
W, H = 640.0, 480.0
rng = np.random.default_rng(3)
x = np.linspace(0, 10, N)
line = np.sin(x) + rng.normal(0, 0.05, N)
sx, sy = rng.uniform(0, 10, N), rng.normal(0, 1, N)
field = np.sin(np.linspace(0, 6, 200))[:, None] * np.cos(np.linspace(0, 4, 200))


def viridis_lut():
    table = (matplotlib.colormaps["viridis"](np.linspace(0, 1, 256)) * 255 + 0.5).astype(np.uint8)
    return table.tobytes()


def our_scene():
    lut = viridis_lut()
    scene = core.Scene(W, H)
    ax, bx, ay, by = 600 / 10, 20, -200 / 3, 240  # data (0..10, -3..3) onto the page
    scene.begin_group(1, 0, 0, 1, 0, 0, clip=(20, 40, 600, 400))
    scene.add_colormapped_image(field.ravel(), 200, 200, -1, 1, lut, True, 20, 40, 600, 400)
    scene.add_line_xform(x, line, ax, bx, ay, by, (31, 119, 180, 255), simplify=False)
    colors = core.map_colors(sy, lut, -3.0, 3.0, "linear")
    scene.add_markers_xform_colored(sx, sy, ax, bx, ay, by, "o", 4.0, colors)
    scene.end_group()
    return scene


def peer_figure():
    fig = plt.figure(figsize=(W / 72, H / 72), dpi=72)
    axes = fig.add_axes((20 / W, 40 / H, 600 / W, 400 / H))
    axes.set_axis_off()
    axes.imshow(field, extent=(0, 10, -3, 3), aspect="auto", cmap="viridis", vmin=-1, vmax=1)
    axes.plot(x, line, lw=1)
    axes.scatter(sx, sy, c=sy, s=16, cmap="viridis", vmin=-3, vmax=3, linewidths=0)
    axes.set_xlim(0, 10)
    axes.set_ylim(-3, 3)
    return fig


def main():
    scene = our_scene()
    fig = peer_figure()

    def peer():
        buf = io.StringIO()
        fig.savefig(buf, format="svg")
        return buf.getvalue()

    ours = best_of(lambda: scene.to_svg(dpi=200), repeats=5)
    theirs = best_of(peer, repeats=3)
    report(f"SVG document, {N} line points + {N} markers + heatmap", ours, theirs, "matplotlib",
           "none set")
    print(f"{'  document size':<58} ours {len(scene.to_svg(dpi=200))} chars   matplotlib "
          f"{len(peer())} chars")
    plt.close(fig)


if __name__ == "__main__":
    main()
