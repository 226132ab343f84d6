"""Peak memory of two renders whose needs used to grow with the scene instead of the page.

On a 1000 x 1000 pt page at dpi 288 (a 64 MB pixmap): 100 nested groups with opacity 0.9 around
one path, and one 1 MB image added 100 times. Each scene renders in a fresh interpreter, whose
peak resident size is reported. Set CV_BEFORE_BUILD to another build folder (for example one of
an older commit) to print its figures beside ours and the ratio.
"""
import os
import subprocess
import sys
from pathlib import Path

from _common import BUILD

SCENES = {
    "100 nested groups at opacity 0.9": """
s = cc.Scene(SIZE, SIZE)
for _ in range(100):
    s.begin_group(1, 0, 0, 1, 0, 0, opacity=0.9)
s.add_path([(0, 0), (SIZE, 0), (SIZE, SIZE)], fill_color=(0, 0, 255, 255))
for _ in range(100):
    s.end_group()
""",
    "one 1 MB image added 100 times": """
s = cc.Scene(SIZE, SIZE)
tile = bytes(range(256)) * (512 * 512 * 4 // 256)
for _ in range(100):
    s.add_image(tile, 512, 512, 0, 0, SIZE, SIZE)
""",
}

RUN = """
import resource, sys, time
sys.path.insert(0, {module!r})
import _corvanta_core as cc
SIZE = {size}
{build}
t0 = time.perf_counter()
try:
    s.to_png(dpi=288)
    outcome = "ok"
except MemoryError as e:
    outcome = "MemoryError"
print(outcome, time.perf_counter() - t0, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss)
"""


def measure(build_dir, scene, size):
    code = RUN.format(module=str(Path(build_dir) / "python"), size=size, build=scene)
    out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True,
                         text=True).stdout.split()
    return out[0], float(out[1]), int(out[2]) / 1024  # outcome, seconds, MB


def main():
    size = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    before = os.environ.get("CV_BEFORE_BUILD")
    print(f"page {size} x {size} pt at dpi 288; peak resident memory of the whole process")
    for name, scene in SCENES.items():
        outcome, seconds, mb = measure(BUILD, scene, size)
        line = f"{name:<36} ours {mb:8.0f} MB {seconds:6.1f} s ({outcome})"
        if before:
            b_outcome, b_seconds, b_mb = measure(before, scene, size)
            line += (f"   before {b_mb:8.0f} MB {b_seconds:6.1f} s ({b_outcome})"
                     f"   memory {b_mb / mb:5.1f}x less")
        print(line)


if __name__ == "__main__":
    main()
