"""A travelling wave with a moving marker, 24 frames, as an animated GIF and an APNG."""
import numpy as np

import plotkit
from plotkit import Axes, core

PAGE = (4.0 * 72, 3.0 * 72)


def frames(count: int = 24) -> list[core.Scene]:
    x = np.linspace(0, 4 * np.pi, 400)
    scenes = []
    for k in range(count):
        phase = 2 * np.pi * k / count
        scene = core.Scene(*PAGE)
        with Axes(scene, plotkit.axes_rect(*PAGE), (0, 4 * np.pi), (-1.3, 1.3),
                  "travelling wave") as ax:
            wave = np.sin(x - phase)
            scene.add_band_xform(x, wave - 0.2, wave + 0.2, *ax.xform, (31, 119, 180, 50))
            scene.add_line_xform(x, wave, *ax.xform, plotkit.BLUE, stroke_width=2.0)
            head = np.array([phase * 2])
            scene.add_markers_xform(head, np.sin(head - phase), *ax.xform, "o", 12,
                                    plotkit.ORANGE, edge_color=(0, 0, 0, 255), edge_width=0.8)
        scenes.append(scene)
    return scenes


def main() -> None:
    scenes = frames()
    out = plotkit.out_dir()
    out.mkdir(parents=True, exist_ok=True)
    (out / "animation.gif").write_bytes(core.scenes_to_gif(scenes, 100 / 72, 8))
    print(f"wrote {out / 'animation.gif'}")
    (out / "animation.png").write_bytes(core.scenes_to_apng(scenes, 100, 1, 12))
    print(f"wrote {out / 'animation.png'}")


if __name__ == "__main__":
    main()
