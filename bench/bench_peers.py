"""Against the single-purpose tools a speed-minded user reaches for: fast-histogram for binning,
libvips (pyvips) and Pillow for PNG, a numpy lookup-table gather and matplotlib for colour mapping.

Every job runs at full size in this one process (the PNG encoder through its native half,
png_bench), prints the time ratio, and checks that the peers' results equal ours: identical counts,
PNGs that decode to the same pixels, identical colours.
"""
import importlib.metadata as metadata
import io

import numpy as np

from _common import BUILD, best_of, core, report
from bench_png import encode_natively, pillow_png, plot_image

import fast_histogram  # noqa: E402
import matplotlib  # noqa: E402
import pyvips  # noqa: E402
from PIL import Image  # noqa: E402


def versions():
    vips = ".".join(str(pyvips.version(i)) for i in range(3))
    print(f"peers: fast-histogram {metadata.version('fast-histogram')}, libvips {vips} "
          f"(pyvips {metadata.version('pyvips')}), Pillow {metadata.version('pillow')}, "
          f"numpy {np.__version__}, matplotlib {matplotlib.__version__}")


def binning():
    rng = np.random.default_rng(3)
    values = rng.random(10**7)  # [0, 1): no value lies on the closed top edge
    ours = lambda: core.histogram(values, 100, range=(0.0, 1.0))  # noqa: E731
    fast = lambda: fast_histogram.histogram1d(values, 100, range=(0.0, 1.0))  # noqa: E731
    counts = np.array(ours()[1])
    assert (counts == fast()).all() and (counts == np.histogram(values, 100, (0, 1))[0]).all()
    t = best_of(ours, 7)
    report("histogram 1e7 values, 100 bins", t, best_of(fast, 7), "fast-histogram", ">= 1.5x")
    report("", t, best_of(lambda: np.histogram(values, 100, (0, 1)), 3), "numpy", ">= 3x")

    xs, ys = rng.random(10**6), rng.random(10**6)
    ours = lambda: core.hist2d(xs, ys, 200, 200, 0.0, 1.0, 0.0, 1.0)  # noqa: E731
    fast = lambda: fast_histogram.histogram2d(xs, ys, 200, [[0, 1], [0, 1]])  # noqa: E731
    grid = np.array(ours()).reshape(200, 200).T  # ours: ix + nx * iy
    assert (grid == fast()).all()
    assert (grid == np.histogram2d(xs, ys, 200, [[0, 1], [0, 1]])[0]).all()
    t = best_of(ours, 7)
    report("hist2d 1e6 points, 200 x 200", t, best_of(fast, 7), "fast-histogram", ">= 1.5x")
    report("", t, best_of(lambda: np.histogram2d(xs, ys, 200, [[0, 1], [0, 1]]), 3), "numpy",
           ">= 3x")


def png(label, rgba):
    h, w = rgba.shape[:2]
    ours, png_ours = encode_natively(rgba, 7)
    image = pyvips.Image.new_from_memory(rgba.tobytes(), w, h, 4, "uchar")
    vips = lambda: image.pngsave_buffer(compression=6, filter=0xF8)  # noqa: E731
    pillow = lambda: pillow_png(rgba)  # noqa: E731

    png_vips, png_pil = vips(), pillow()
    for data in (png_ours, png_vips, png_pil):
        assert (np.asarray(Image.open(io.BytesIO(data)).convert("RGBA")) == rgba).all()
    report(f"PNG {label}, level 6", ours, best_of(vips, 5), "libvips", ">= 1.2x")
    report("", ours, best_of(pillow, 3), "Pillow", ">= 2x")
    print(f"{'  file size':<58} ours {len(png_ours)} B   libvips {len(png_vips)} B "
          f"({len(png_ours) / len(png_vips):.4f})   Pillow {len(png_pil)} B "
          f"({len(png_ours) / len(png_pil):.4f})   (targets <= 1.01, <= 1)")


def colour_mapping():
    rng = np.random.default_rng(5)
    values = rng.normal(size=10**7)
    cmap = matplotlib.colormaps["viridis"]
    lut = bytes(cmap(np.arange(256), bytes=True).astype(np.uint8).tobytes())
    table = np.frombuffer(lut, np.uint8).reshape(256, 4)
    vmin, vmax = -2.0, 2.0

    def gather():
        # Our entry rule: u * 255 in single precision, rounded half up, clamped to the table.
        u = ((values - vmin) / (vmax - vmin)).astype(np.float32) * np.float32(255)
        index = np.floor(np.clip(u, 0, 255).astype(np.float64) + 0.5).astype(np.intp)
        return np.take(table, index, axis=0)

    norm = matplotlib.colors.Normalize(vmin, vmax)
    ours = lambda: core.map_colors(values, lut, vmin, vmax, "linear", as_bytes=True)  # noqa: E731
    mpl = lambda: cmap(norm(values), bytes=True)  # noqa: E731
    got = np.frombuffer(ours(), np.uint8).reshape(-1, 4)
    assert (got == gather()).all()
    # matplotlib picks entry floor(u * 256) where ours rounds u * 255: neighbouring entries.
    neighbours = np.abs(np.diff(table.astype(int), axis=0)).max()
    assert np.abs(got.astype(int) - mpl().astype(int)).max() <= neighbours
    t = best_of(ours, 5)
    report("map_colors 1e7 values, as_bytes", t, best_of(gather, 3), "numpy LUT gather", ">= 2x")
    report("", t, best_of(mpl, 3), "matplotlib", ">= 5x")
    small = values[:10**6]
    listed = core.map_colors(small, lut, vmin, vmax, "linear")
    assert listed == [tuple(c) for c in got[:10**6].tolist()]
    report("map_colors 1e7 values, list of tuples",
           best_of(lambda: core.map_colors(values, lut, vmin, vmax, "linear"), 3), best_of(mpl, 3),
           "matplotlib", ">= 1.5x")


def coloured_markers():
    rng = np.random.default_rng(6)
    xs, ys = rng.random(10**5), rng.random(10**5)
    colors = rng.integers(0, 256, size=(10**5, 4), dtype=np.uint8)
    tuples = [tuple(c) for c in colors.tolist()]

    def add(c):
        scene = core.Scene(400, 300)
        scene.add_markers_xform_colored(xs, ys, 400, 0, -300, 300, "o", 3, c)
        return scene

    from_array, from_list = best_of(lambda: add(colors), 7), best_of(lambda: add(tuples), 7)
    assert add(colors).to_png(dpi=36) == add(tuples).to_png(dpi=36)
    report("1e5 coloured markers: (n, 4) uint8 array vs list of tuples", from_array, from_list,
           "list", "shown")


def main():
    versions()
    binning()
    if (BUILD / "png_bench").exists():
        rng = np.random.default_rng(2)
        noisy = (rng.random((3000, 4000, 4)) * 40).astype(np.uint8)
        noisy[..., 3] = 255
        png("4000 x 3000 noisy RGBA", noisy)
        png("1280 x 960 plot page", plot_image(1280, 960))
    else:
        print(f"PNG skipped: {BUILD / 'png_bench'} is not built")
    colour_mapping()
    coloured_markers()


if __name__ == "__main__":
    main()
