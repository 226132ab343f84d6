"""map_colors against matplotlib's Colormap(norm(values), bytes=True), 10^7 values, one process.

Prints each timing pair and the ratio peer time / our time (above 1 means we are faster). Freeing
the results is left out of both timings.
"""

import matplotlib
import numpy as np
from matplotlib import colors as mcolors

from _common import best_of, core as cc

N = 10_000_000
REPEATS = 5


def main():
    rng = np.random.default_rng(7)
    values = rng.uniform(-0.1, 1.1, N) * 1000.0
    values[::97] = np.nan
    lut = cc.colormap_rgba_lut(cc.colormap_table("viridis"), 1.0)
    cmap = matplotlib.colormaps["viridis"]
    cases = [
        ("linear", mcolors.Normalize(0.0, 1000.0), 0.0, 1000.0),
        ("log", mcolors.LogNorm(1.0, 1000.0), 1.0, 1000.0),
    ]
    print(f"map_colors, {N:.0e} values, best of {REPEATS}")
    for norm_name, norm, vmin, vmax in cases:
        ours = best_of(lambda: cc.map_colors(values, lut, vmin, vmax, norm_name), REPEATS)
        peer = best_of(lambda: cmap(norm(values), bytes=True), REPEATS)
        print(
            f"  {norm_name:7s} ours {ours * 1e3:8.1f} ms   matplotlib {peer * 1e3:8.1f} ms   "
            f"ratio {peer / ours:5.2f}x  (target 3x)"
        )


if __name__ == "__main__":
    main()
