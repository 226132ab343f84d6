"""Shared bits of the benchmarks: the module import, best-of timing and ratio lines."""
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = ROOT / os.environ.get("CV_BUILD_DIR", "build")
sys.path.insert(0, str(BUILD / "python"))

import _corvanta_core as core  # noqa: E402


def best_of(fn, repeats=5):
    """Best wall time of `repeats` calls, in seconds; freeing the result is not timed."""
    best = float("inf")
    for _ in range(repeats):
        t0 = time.perf_counter()
        result = fn()
        best = min(best, time.perf_counter() - t0)
        del result
    return best


def report(what, ours, peer, peer_name, target):
    """One line: both times and how many times faster we are than the peer."""
    ratio = peer / ours
    print(f"{what:<58} ours {ours * 1e3:9.2f} ms   {peer_name} {peer * 1e3:9.2f} ms   "
          f"speed-up {ratio:5.2f}x   (target {target})")
    return ratio
