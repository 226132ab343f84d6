from concurrent.futures import ThreadPoolExecutor

import numpy as np

import _corvanta_core as cc


def test_kernels_give_the_same_results_from_concurrent_threads():
    # The kernels run without the interpreter lock, so several threads are inside them at once.
    rng = np.random.default_rng(8)
    values = rng.normal(size=600_000)
    z = rng.normal(size=(120, 90)).cumsum(axis=0).ravel()
    lut = bytes(range(4 * 4))
    calls = [
        lambda: cc.histogram(values, 64),
        lambda: cc.hist2d(values[::2], values[1::2], 30, 20, -2, 2, -2, 2),
        lambda: cc.hexbin(values[::2], values[1::2], 12, -2, 2, -2, 2),
        lambda: cc.gaussian_kde(values[:2000].tolist(), [-1.0, 0.0, 0.5], 0),
        lambda: cc.contour_lines(z, 90, 120, [-3.0, 0.0, 2.5]),
        lambda: cc.contourf_image(z, 90, 120, [-50, -3, 0, 3, 50], lut, 2),
    ]
    expected = [call() for call in calls]
    with ThreadPoolExecutor(max_workers=6) as pool:
        futures = [pool.submit(calls[i % len(calls)]) for i in range(4 * len(calls))]
        for i, future in enumerate(futures):
            assert future.result() == expected[i % len(calls)]
