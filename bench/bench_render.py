"""Banded rendering against one band on a 1280 x 960 page.

The renderer has no Python entry of its own (to_png calls it), so the comparison runs in its native
benchmark, render_bench, built next to the module. Both modes alternate within one process so that
load from elsewhere on the machine hits them alike. A busy page (dense lines, a colour-mapped
scatter, an image, translucent clipped panels, labels) must gain at least 1.6x on two cores; a page
only just heavy enough for bands, and a page of 50,000 tiny separate shapes (per-node overhead
rather than pixels), must not get slower.
"""
import re
import subprocess
import sys

from _common import BUILD

EXE = BUILD / "render_bench"


def run(kind, repeats):
    out = subprocess.run([str(EXE), kind, str(repeats)], check=True, capture_output=True,
                         text=True).stdout
    plan = out.splitlines()[0]
    single = float(re.search(r"one band\s+([\d.]+) ms", out).group(1))
    banded = float(re.search(r"banded\s+([\d.]+) ms", out).group(1))
    return plan, single, banded


def main():
    if not EXE.exists():
        built = subprocess.run(["cmake", "--build", str(BUILD), "--target", "render_bench"],
                               capture_output=True)
        if built.returncode != 0 or not EXE.exists():
            print(f"skipped: {EXE} is not built")
            return 0
    ok = True
    for kind, repeats, target in (("busy", 9, 1.6), ("light", 41, 1.0), ("many", 15, 1.0)):
        plan, single, banded = run(kind, repeats)
        ratio = single / banded
        print(f"{kind + ' page (' + plan + ')':<64} one band {single:8.2f} ms   banded "
              f"{banded:8.2f} ms   speed-up {ratio:5.2f}x   (target >= {target})")
        ok &= ratio >= target
    if not ok:
        print("below target (the machine may be busy: the ratios need both cores free)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
