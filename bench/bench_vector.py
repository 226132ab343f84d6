"""SVG and PDF output against matplotlib's SVG and PDF backends on the same plot: a 20000-point
line, 20000 plain markers, 20000 colour-mapped markers, a 200x200 heatmap and a few labels on one
page. Only writing the document is timed on our side; matplotlib builds its document while drawing,
so its savefig is timed whole."""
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
px, py = rng.uniform(0, 10, N), rng.normal(0, 1, N)
field = np.sin(np.linspace(0, 6, 200))[:, None] * np.cos(np.linspace(0, 4, 200))
LABELS = [f"{v:.1f}" for v in np.linspace(0, 10, 11)]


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
    scene.add_markers_xform(px, py, ax, bx, ay, by, "s", 4.0, (255, 127, 14, 255))
    colors = core.map_colors(sy, lut, -3.0, 3.0, "linear")
    scene.add_markers_xform_colored(sx, sy, ax, bx, ay, by, "o", 4.0, colors)
    scene.end_group()
    for i, label in enumerate(LABELS):
        scene.add_text(20 + 60 * i, 460, label, 10)
    return scene


def peer_figure():
    fig = plt.figure(figsize=(W / 72, H / 72), dpi=72)
    axes = fig.add_axes((20 / W, 40 / H, 600 / W, 400 / H))
    axes.set_axis_off()
    axes.imshow(field, extent=(0, 10, -3, 3), aspect="auto", cmap="viridis", vmin=-1, vmax=1)
    axes.plot(x, line, lw=1)
    axes.scatter(px, py, s=16, marker="s", color="#ff7f0e", linewidths=0)
    axes.scatter(sx, sy, c=sy, s=16, cmap="viridis", vmin=-3, vmax=3, linewidths=0)
    axes.set_xlim(0, 10)
    axes.set_ylim(-3, 3)
    for i, label in enumerate(LABELS):
        fig.text((20 + 60 * i) / W, 20 / H, label, fontsize=10)
    return fig


def main():
    scene = our_scene()
    fig = peer_figure()
    for fmt, ours_fn, buffer, unit in (("SVG", scene.to_svg, io.StringIO, "chars"),
                                       ("PDF", scene.to_pdf, io.BytesIO, "B")):
        def peer():
            buf = buffer()
            fig.savefig(buf, format=fmt.lower())
            return buf.getvalue()

        ours = best_of(lambda: ours_fn(dpi=200), repeats=5)
        theirs = best_of(peer, repeats=3)
        report(f"{fmt} document, {N} line points + 2x{N} markers + heatmap", ours, theirs,
               "matplotlib", "none set")
        print(f"{'  document size':<58} ours {len(ours_fn(dpi=200))} {unit}   matplotlib "
              f"{len(peer())} {unit}")
    plt.close(fig)


if __name__ == "__main__":
    main()
