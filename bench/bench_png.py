"""The PNG writer against Pillow (compress level 6) on a 4000x3000 RGBA plot image.

The writer has no Python entry of its own, so its native half (png_bench, built next to the
module) encodes the raw pixels; Pillow encodes the same pixels here.
"""
import io
import subprocess
import tempfile
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

from _common import BUILD, best_of, report  # noqa: E402

W, H = 4000, 3000


def plot_image(width=W, height=H):
    """A busy opaque plot: lines, a colour-mapped scatter, a heatmap, a histogram, text."""
    rng = np.random.default_rng(1)
    fig, axes = plt.subplots(2, 2, figsize=(width / 200, height / 200), dpi=200)
    x = np.linspace(0, 20, 2000)
    for k in range(6):
        axes[0, 0].plot(x, np.sin(x + k) * (1 + k / 5) + rng.normal(0, 0.05, x.size))
    axes[0, 1].scatter(rng.normal(size=3000), rng.normal(size=3000), c=rng.random(3000), s=8)
    axes[1, 0].imshow(np.sin(np.linspace(0, 9, 300))[:, None] * np.cos(np.linspace(0, 7, 400)))
    axes[1, 1].hist(rng.normal(size=100000), bins=120)
    fig.canvas.draw()
    rgba = np.asarray(fig.canvas.buffer_rgba()).copy()
    plt.close(fig)
    assert rgba.shape == (height, width, 4)
    return rgba


def encode_natively(rgba, repeats):
    """Our writer on the pixels through png_bench: (best time in seconds, PNG bytes)."""
    height, width = rgba.shape[:2]
    with tempfile.TemporaryDirectory() as tmp:
        raw, out = Path(tmp) / "image.rgba", Path(tmp) / "ours.png"
        raw.write_bytes(rgba.tobytes())
        ms = subprocess.run([str(BUILD / "png_bench"), str(raw), str(width), str(height),
                             str(out), str(repeats)], check=True, capture_output=True,
                            text=True).stdout
        return float(ms) / 1e3, out.read_bytes()


def pillow_png(rgba):
    buf = io.BytesIO()
    Image.fromarray(rgba, "RGBA").save(buf, format="PNG", compress_level=6)
    return buf.getvalue()


def main():
    if not (BUILD / "png_bench").exists():
        print(f"skipped: {BUILD / 'png_bench'} is not built")
        return
    rgba = plot_image()
    ours, png_ours = encode_natively(rgba, 9)

    def pillow():
        return pillow_png(rgba)

    peer = best_of(pillow, repeats=3)
    png_pil = pillow()
    assert (np.asarray(Image.open(io.BytesIO(png_ours))) == rgba).all(), "pixels changed"
    report("PNG writer, 4000x3000 RGBA plot image", ours, peer, "Pillow", ">= 1.7x")
    print(f"{'  file size vs Pillow':<58} ours {len(png_ours)} B   Pillow {len(png_pil)} B   "
          f"ratio {len(png_ours) / len(png_pil):.4f}   (target <= 1.03)")


if __name__ == "__main__":
    main()
