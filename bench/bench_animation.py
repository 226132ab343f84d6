"""Animated GIF and APNG export against Pillow saving the same frames.

Ours renders the 24 scenes and encodes them in one call; Pillow is handed the frames already
rendered (decoded from our PNGs), so its times leave out the drawing altogether.
"""
import io

import numpy as np
from PIL import Image

from _common import best_of, core, report

DPI, FRAMES = 100, 24


def wave_scenes():
    """The gallery's travelling wave: a band, a thick line and a marker per frame."""
    x = np.linspace(0, 4 * np.pi, 400)
    scenes = []
    for k in range(FRAMES):
        phase = 2 * np.pi * k / FRAMES
        scene = core.Scene(288, 216)
        scene.add_path([(40, 20), (270, 20), (270, 190), (40, 190)],
                       stroke_color=(0, 0, 0, 255), close=True)
        ax, bx, ay, by = 230 / (4 * np.pi), 40, -170 / 2.6, 105
        scene.add_band_xform(x, np.sin(x - phase) - 0.2, np.sin(x - phase) + 0.2, ax, bx, ay, by,
                             (31, 119, 180, 50))
        scene.add_line_xform(x, np.sin(x - phase), ax, bx, ay, by, (31, 119, 180, 255),
                             stroke_width=2.0)
        head = np.array([phase * 2])
        scene.add_markers_xform(head, np.sin(head - phase), ax, bx, ay, by, "o", 12,
                                (255, 127, 14, 255), edge_color=(0, 0, 0, 255), edge_width=0.8)
        scenes.append(scene)
    return scenes


def main():
    scenes = wave_scenes()
    frames = [Image.open(io.BytesIO(s.to_png(dpi=DPI))).convert("RGB") for s in scenes]

    def pillow(fmt):
        buf = io.BytesIO()
        frames[0].save(buf, format=fmt, save_all=True, append_images=frames[1:], duration=80,
                       loop=0)
        return buf.getvalue()

    gif_ours = best_of(lambda: core.scenes_to_gif(scenes, DPI / 72, 8), repeats=3)
    gif_peer = best_of(lambda: pillow("GIF"), repeats=3)
    apng_ours = best_of(lambda: core.scenes_to_apng(scenes, DPI, 2, 25), repeats=3)
    apng_peer = best_of(lambda: pillow("PNG"), repeats=3)
    report(f"GIF, {FRAMES} frames 400x300 (ours includes rendering)", gif_ours, gif_peer, "Pillow",
           "> 1x")
    report(f"APNG, {FRAMES} frames 400x300 (ours includes rendering)", apng_ours, apng_peer,
           "Pillow", "> 1x")
    sizes = len(core.scenes_to_gif(scenes, DPI / 72, 8)), len(pillow("GIF"))
    print(f"{'  GIF size vs Pillow':<58} ours {sizes[0]} B   Pillow {sizes[1]} B")


if __name__ == "__main__":
    main()
