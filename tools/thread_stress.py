"""Eight threads on one scene at once, for ThreadSanitizer (make tsan): three render it in turn
to PNG, SVG and PDF, one measures text and math, two change the font settings while rendering
scenes of their own, one exports animations and one keeps trying to add to the scene while it is
borrowed. Exits non-zero on any unexpected exception; the sanitizer reports races itself.
"""
import os
import sys
import threading
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / os.environ.get("CV_BUILD_DIR", "build") / "python"))

import _corvanta_core as cc  # noqa: E402

ROUNDS = int(os.environ.get("CV_STRESS_ROUNDS", "6"))
DPI = 40


def build_scene():
    s = cc.Scene(200, 150)
    s.begin_group(1, 0, 0, 1, 0, 0, clip=(10, 10, 180, 130), opacity=0.8)
    s.add_path([(10, 10), (190, 20), (100, 140)], stroke_color=(200, 0, 0, 255),
               fill_color=(0, 0, 255, 120), close=True, dash=[4, 2])
    s.add_markers_xform(list(range(20)), [i * i % 7 for i in range(20)], 8, 10, -10, 120, "o",
                        6, (0, 128, 0, 255))
    s.end_group()
    s.add_text(10, 40, "Stress ✓ Ελληνικά مرحبا", 12)
    s.add_math(10, 80, r"$\frac{a}{b} + \sqrt{x^2}$", 12)
    s.add_image(bytes(range(256)) * 4, 16, 16, 120, 60, 50, 50)
    s.add_colormapped_image([float(i) for i in range(64)], 8, 8, 0, 63, bytes(range(256)) * 4,
                            True, 20, 100, 40, 40)
    return s


scene = build_scene()
failures = []
borrow_refusals = []


def guard(fn):
    def run():
        try:
            fn()
        except BaseException as e:  # noqa: BLE001 - the internal-failure type is a BaseException
            failures.append(f"{fn.__name__}: {type(e).__name__}: {e}")
    return run


def renderer(kind):
    def render():
        for i in range(ROUNDS):
            fmt = (kind + i) % 3
            if fmt == 0:
                assert scene.to_png(dpi=DPI).startswith(b"\x89PNG")
            elif fmt == 1:
                assert scene.to_svg(dpi=DPI).startswith("<")
            else:
                assert scene.to_pdf(dpi=DPI, tagged=True).startswith(b"%PDF")
    render.__name__ = f"render{kind}"
    return render


def measure():
    for _ in range(ROUNDS * 4):
        assert scene.measure_text("Hello ✓", 12) > 0
        scene.font_vmetrics(12, "bold")
        scene.text_decorations(10)
        scene.measure_math(r"$\sum_i x_i$", 12)
        scene.missing_glyphs("abc ☃")
        scene.math_unknown_commands(r"$\nosuch x$", 10)


def sans_serif():
    own = cc.Scene(100, 40)
    own.add_text(5, 20, "family", 12)
    for i in range(ROUNDS * 2):
        cc.set_sans_serif(["DejaVu Sans", "Liberation Sans"] if i % 2 else [])
        cc.get_sans_serif()
        cc.resolved_font_name()
        cc.resolved_font_variants()
        own.to_png(dpi=DPI)
        scene.measure_text("resolved", 10)


def math_fontset():
    own = cc.Scene(100, 40)
    own.add_math(5, 20, r"$\int_0^1 f$", 12)
    for i in range(ROUNDS * 2):
        cc.set_mathtext_fontset("stix" if i % 2 else "sans")
        cc.get_mathtext_fontset()
        own.add_math(5, 30, r"$\alpha$", 10)
        own.to_svg(dpi=DPI)


def animations():
    other = cc.Scene(200, 150)
    other.add_text(10, 40, "frame two", 12)
    for _ in range(ROUNDS):
        cc.scenes_to_gif([scene, other], DPI / 72, 10)
        cc.scenes_to_apng([scene, other], DPI, 1, 10)


renders_done = threading.Event()


def borrower():
    # Keeps adding until the renderers finish, so that some adds meet a render in progress.
    while not renders_done.is_set():
        try:
            scene.add_path([(0, 0), (1, 1)], stroke_color=(0, 0, 0, 255))
        except RuntimeError as e:
            assert str(e) == "Already borrowed", e
            borrow_refusals.append(1)
        time.sleep(0.002)


def main():
    jobs = [renderer(0), renderer(1), renderer(2), measure, sans_serif, math_fontset, animations,
            borrower]
    threads = [threading.Thread(target=guard(job)) for job in jobs]
    for t in threads:
        t.start()
    for t in threads[:3]:
        t.join()
    renders_done.set()
    for t in threads[3:]:
        t.join()
    cc.set_sans_serif([])
    cc.set_mathtext_fontset("sans")
    for f in failures:
        print("FAILED", f)
    print(f"{len(threads)} threads, {ROUNDS} rounds: {len(failures)} failures, "
          f"{len(borrow_refusals)} adds refused while borrowed")
    return 1 if failures or not borrow_refusals else 0


if __name__ == "__main__":
    sys.exit(main())
