"""Argument conversion, range scans and image resampling against numpy and Pillow."""
import subprocess

import numpy as np
from PIL import Image

from _common import BUILD, best_of, core, report

N = 10_000_000
rng = np.random.default_rng(0)
values = rng.normal(size=N)
values[rng.integers(0, N, N // 100)] = np.nan

# Conversion alone: offset_range converts both arrays and scans min(len) = 0 pairs.
empty = np.empty(0)
ours = best_of(lambda: core.offset_range(values, empty))
peer = best_of(lambda: np.array(values, copy=True))
report("float64 array conversion, 1e7 values", ours, peer, "numpy copy", "within 1.5x: >= 0.67x")


def numpy_finite_range(a):
    finite = a[np.isfinite(a)]
    return finite.min(), finite.max()


assert core.data_range(values) == numpy_finite_range(values)
ours = best_of(lambda: core.data_range(values))
peer = best_of(lambda: numpy_finite_range(values))
report("data_range, 1e7 values with NaNs", ours, peer, "numpy", "faster: > 1x")

size, target = 4000, 1000
pixels = rng.integers(0, 256, size=(size, size, 4), dtype=np.uint8)
image = Image.fromarray(pixels, "RGBA")
peer = best_of(lambda: image.resize((target, target), Image.Resampling.BOX), repeats=3)
out = subprocess.run([str(BUILD / "resample_bench"), str(size), str(size), str(target), str(target),
                      "3"], check=True, capture_output=True, text=True)
ours = float(out.stdout) / 1e3
report("resample 4000x4000 RGBA to 1000x1000", ours, peer, "Pillow BOX", "within 2x: >= 0.5x")
