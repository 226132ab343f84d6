"""SVG document sizes: the same pages written by this module (fonts whole, fonts subset, text as
outlines) and by matplotlib (its default, glyphs as paths), with the ratio to matplotlib."""
import io

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

from _common import core  # noqa: E402

W, H = 432, 288  # points: a 6 x 4 inch figure
TICKS = [0, 1, 2, 3, 4, 5, 6]


def ours_line_plot():
    s = core.Scene(W, H)
    s.add_path([(54, 36), (410, 36), (410, 252), (54, 252)], stroke_color=(0, 0, 0, 255),
               close=True)
    x = np.linspace(0, 6, 200)
    s.add_line_xform(x, np.sin(x), 356 / 6, 54, -100, 144, (31, 119, 180, 255), 1.5)
    for t in TICKS:
        px = 54 + t * 356 / 6
        s.add_path([(px, 252), (px, 256)], stroke_color=(0, 0, 0, 255))
        s.add_text(px - 3, 266, str(t), 10)
    for v in (-1.0, -0.5, 0.0, 0.5, 1.0):
        s.add_text(30, 148 - 100 * v, f"{v:.1f}", 10)
    s.add_text(170, 26, "Damped oscillation", 12, font="bold")
    s.add_text(200, 282, "time (s)", 10)
    return s


def mpl_line_plot():
    fig = plt.figure(figsize=(6, 4))
    ax = fig.add_subplot()
    x = np.linspace(0, 6, 200)
    ax.plot(x, np.sin(x))
    ax.set_xticks(TICKS)
    ax.set_title("Damped oscillation", fontweight="bold")
    ax.set_xlabel("time (s)")
    return fig


def ours_math_page():
    s = core.Scene(W, H)
    s.add_text(20, 40, "Gaussian density", 14, font="bold")
    s.add_math(20, 100, r"$f(x) = \frac{1}{\sigma\sqrt{2\pi}} e^{-\frac{(x-\mu)^2}{2\sigma^2}}$",
               16)
    s.add_math(20, 160, r"mean $\mu$, deviation $\sigma$, $\int f\,dx = 1$", 12)
    return s


def mpl_math_page():
    fig = plt.figure(figsize=(6, 4))
    fig.text(20 / W, 1 - 40 / H, "Gaussian density", fontsize=14, fontweight="bold")
    fig.text(20 / W, 1 - 100 / H,
             r"$f(x) = \frac{1}{\sigma\sqrt{2\pi}} e^{-\frac{(x-\mu)^2}{2\sigma^2}}$", fontsize=16)
    fig.text(20 / W, 1 - 160 / H, r"mean $\mu$, deviation $\sigma$, $\int f\,dx = 1$",
             fontsize=12)
    return fig


def mpl_size(fig):
    out = io.StringIO()
    fig.savefig(out, format="svg")
    plt.close(fig)
    return len(out.getvalue().encode())


def main():
    print(f"matplotlib {matplotlib.__version__}")
    print(f"{'page':<14}{'fonts whole':>14}{'fonts subset':>14}{'text as paths':>15}"
          f"{'matplotlib':>12}{'subset/mpl':>12}")
    for name, ours, theirs in [("line plot", ours_line_plot, mpl_line_plot),
                               ("math page", ours_math_page, mpl_math_page)]:
        scene = ours()
        whole = len(scene.to_svg().encode())
        subset = len(scene.to_svg(subset_fonts=True).encode())
        paths = len(scene.to_svg(text_as_paths=True).encode())
        peer = mpl_size(theirs())
        print(f"{name:<14}{whole:>14,}{subset:>14,}{paths:>15,}{peer:>12,}"
              f"{subset / peer:>11.2f}x   (target <= 2x)")


if __name__ == "__main__":
    main()
