"""Data kernels against the tools users would otherwise pick, in one process.

Prints each timing pair and the ratio peer time / our time (above 1 means we are faster).
"""

import numpy as np

import contourpy
from scipy import stats

from _common import best_of, core as cc, report


def main():
    rng = np.random.default_rng(0)

    values = rng.normal(size=10**7)
    report("histogram 1e7 values, 100 bins",
           best_of(lambda: cc.histogram(values, 100), 5),
           best_of(lambda: np.histogram(values, 100), 5), "numpy", ">= 1.5x")

    xs, ys = rng.normal(size=10**6), rng.normal(size=10**6)
    report("hist2d 1e6 points, 200x200",
           best_of(lambda: cc.hist2d(xs, ys, 200, 200, -3, 3, -3, 3), 5),
           best_of(lambda: np.histogram2d(xs, ys, 200, [[-3, 3], [-3, 3]]), 5), "numpy", ">= 3x")

    samples = rng.normal(size=10**4)
    grid = np.linspace(-4, 4, 512)
    h = len(samples) ** -0.2 * samples.std()
    scipy_kde = stats.gaussian_kde(samples, bw_method=h / samples.std(ddof=1))
    report("gaussian_kde 1e4 samples, 512 points",
           best_of(lambda: cc.gaussian_kde(samples, grid, h), 5),
           best_of(lambda: scipy_kde(grid), 5), "scipy", ">= 1x")

    y, x = np.mgrid[0:1000, 0:1000] / 1000.0
    z = np.sin(12 * x) * np.cos(9 * y) + 0.3 * np.sin(40 * x * y)
    levels = np.linspace(-1.0, 1.0, 12)[1:-1]
    flat = z.ravel()
    gen = contourpy.contour_generator(z=z, name="serial")
    report("contour_lines 1000x1000, 10 levels",
           best_of(lambda: cc.contour_lines(flat, 1000, 1000, levels), 3),
           best_of(lambda: [gen.lines(level) for level in levels], 3), "contourpy", "within 1.5x")


if __name__ == "__main__":
    main()
