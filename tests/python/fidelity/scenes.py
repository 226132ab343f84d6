"""The fidelity scenes. `write_all(folder)` runs in an interpreter whose only host font is the
DejaVu Sans fixture (the fallback for scripts the built-in faces lack) and writes, per scene, the
PNG, the SVG, the SVG with text as outlines, the PDF and the strings its text nodes hold."""
import json
import sys
from pathlib import Path

import numpy as np

import _corvanta_core as cc

WIDTH, HEIGHT = 240, 150  # points; a multiple of 3 so that the browser's CSS pixels are whole
DPI = 144
BLACK = (0, 0, 0, 255)
BLUE, ORANGE, GREEN, RED, PURPLE = (31, 119, 180, 255), (255, 127, 14, 255), (44, 160, 44, 255), \
    (214, 39, 40, 255), (148, 103, 189, 255)


def rect(x, y, w, h):
    return [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]


def shapes(s, texts):
    s.add_path(rect(10, 10, 60, 40), fill_color=BLUE, stroke_color=BLACK, stroke_width=2,
               close=True)
    s.add_path(rect(80, 10, 60, 40) + rect(95, 20, 30, 20), fill_color=ORANGE, close=True,
               fill_rule="evenodd")
    s.add_path([(150, 10), (230, 50), (150, 50)], fill_color=(44, 160, 44, 128), close=True)
    for i, (cap, join) in enumerate([("butt", "miter"), ("round", "round"), ("square", "bevel")]):
        y = 70 + 25 * i
        s.add_path([(15, y), (60, y + 15), (105, y)], stroke_color=RED, stroke_width=7, cap=cap,
                   join=join)
    s.add_path([(120, 75), (230, 75)], stroke_color=PURPLE, stroke_width=3, dash=[9, 4])
    s.add_path([(120, 95), (230, 120)], stroke_color=BLUE, stroke_width=2, dash=[2, 3, 8, 3],
               cap="round")
    s.add_path([(120, 135), (175, 105), (230, 135)], stroke_color=(0, 0, 0, 160), stroke_width=5,
               join="miter")


def groups(s, texts):
    s.begin_group(1, 0, 0, 1, 0, 0, clip=(10, 10, 100, 60))
    s.add_path(rect(0, 0, 80, 100), fill_color=BLUE, close=True)
    s.begin_group(0.8, 0.3, -0.3, 0.8, 60, 20, opacity=0.5)
    s.add_path(rect(0, 0, 70, 50), fill_color=RED, close=True)
    s.add_path(rect(20, 20, 70, 50), fill_color=GREEN, close=True)
    s.end_group()
    s.end_group()
    s.begin_group(1, 0, 0, 1, 120, 0, clip_circle=(60, 75, 50), opacity=0.8)
    for i in range(6):
        s.add_path(rect(10 * i + 10, 0, 10, 150), fill_color=(40 * i, 100, 255 - 40 * i, 255),
                   close=True)
    s.end_group()
    s.begin_group(1, 0, 0, 1, 0, 0, clip=(10, 90, 90, 0))  # zero area: clips everything
    s.add_path(rect(0, 0, 240, 150), fill_color=RED, close=True)
    s.end_group()


def markers(s, texts):
    xs = np.linspace(20, 220, 9)
    s.add_markers_xform(xs, np.full(9, 25.0), 1, 0, 1, 0, "o", 12, BLUE)
    s.add_markers_xform(xs, np.full(9, 60.0), 1, 0, 1, 0, "s", 12, ORANGE, edge_color=BLACK,
                        edge_width=1.5)
    s.add_markers_xform(xs, np.full(9, 95.0), 1, 0, 1, 0, "^", 14, (0, 0, 0, 0), edge_color=RED,
                        edge_width=2)
    colors = [(25 * i, 200 - 20 * i, 120, 255 if i % 2 else 140) for i in range(9)]
    s.add_markers_xform_colored(xs, np.full(9, 128.0), 1, 0, 1, 0, "D", 14, colors)


def images(s, texts):
    h, w = 6, 8
    rgba = np.zeros((h, w, 4), np.uint8)
    rgba[..., 0] = np.linspace(0, 255, w)[None, :]
    rgba[..., 1] = np.linspace(0, 255, h)[:, None]
    rgba[..., 2] = 120
    rgba[..., 3] = 255
    rgba[0, 0] = (0, 0, 0, 255)
    s.add_image(rgba.tobytes(), w, h, 10, 10, 64, 48)
    s.add_image(rgba.tobytes(), w, h, 90, 10, 64, 48, flip_x=True, flip_y=True)
    values = np.sin(np.linspace(0, 3, 12))[None, :] * np.cos(np.linspace(0, 2, 9))[:, None]
    lut = cc.colormap_rgba_lut(cc.colormap_table("viridis"), 1.0)
    s.add_colormapped_image(values.ravel().tolist(), 12, 9, -1, 1, lut, True, 10, 70, 96, 72)
    s.add_colormapped_image(values.ravel().tolist(), 12, 9, -1, 1, lut, False, 130, 70, 96, 72,
                            flip_x=True)


def text(s, texts, lines, size=14, start=24, step=24, font="body"):
    for i, (line, color) in enumerate(lines):
        s.add_text(10, start + step * i, line, size, color, font)
        texts.append(line)


def latin(s, texts):
    text(s, texts, [("Quick brown fox, 0.25 \u2212 1e3", BLACK), ("Bold title", BLUE),
                    ("Italic axis label", (200, 30, 30, 180)), ("Tick 10 20 30 40", BLACK)])
    s.add_text(10, 120, "Bold + italic", 16, BLACK, "body-bolditalic")
    texts.append("Bold + italic")


def greek_cyrillic(s, texts):
    text(s, texts, [("\u0391\u03b8\u03ae\u03bd\u03b1 \u03b1\u03b2\u03b3 \u03a9", BLACK),
                    ("\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440", BLUE),
                    ("\u03bb = 532 nm, \u0436\u0451\u043b\u0442\u044b\u0439", BLACK)], size=16)


def right_to_left(s, texts):
    text(s, texts, [("\u0645\u0631\u062d\u0628\u0627", BLACK),
                    ("\u0627\u0644\u0639\u0631\u0628\u064a\u0629", BLUE),
                    ("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd", BLACK),
                    ("\u0645\u0631\u062d\u0628\u0627 2024", RED),
                    ("\u05e2\u05de\u05d5\u05d3 12", BLACK),
                    ("abc \u0645\u0631\u062d\u0628\u0627 (1)", BLUE)], size=14, step=24)


def marks_and_ligatures(s, texts):
    cc.set_sans_serif(["DejaVu Sans"])
    text(s, texts, [("difficult office", BLACK), ("e\u0301te\u0301 cafe\u0301", BLUE),
                    ("n\u0303a\u0308o\u0323 fluffy", BLACK), ("\u1e9b\u0323 \u0101\u0301", RED)],
         size=16, step=28)
    cc.set_sans_serif([])


def fallback(s, texts):
    text(s, texts, [("smile \U0001F600 \u263a ok", BLACK), ("\u65e5\u672c\u8a9e CJK", BLUE),
                    ("star \u2605 and \u2713", BLACK), ("\U0001F600\U0001F600 \u00e9", RED)],
         size=16, step=28)


def math(s, texts, fontset):
    cc.set_mathtext_fontset(fontset)
    s.add_math(10, 35, r"$\frac{a+b}{\sqrt{x^2+1}} = \sum_{i=0}^{n} \alpha_i$", 16)
    s.add_math(10, 80, r"area $\pi r^2$ and $\left(\int_0^1 f\,dx\right)$", 14)
    s.add_math(10, 125, r"$\mathbf{v} \cdot \hat{n} \leq \|\mathrm{x}\|_2$", 16, BLUE)
    cc.set_mathtext_fontset("sans")


def plot(s, texts):
    s.add_path(rect(40, 15, 190, 105), stroke_color=BLACK, stroke_width=1, close=True)
    xs = np.linspace(40, 230, 50)
    s.add_line_xform(xs, 70 - 40 * np.sin(np.linspace(0, 6, 50)), 1, 0, 1, 0, BLUE, 1.5)
    for i, label in enumerate(["0", "1", "2", "3"]):
        x = 40 + i * 63
        s.add_path([(x, 120), (x, 124)], stroke_color=BLACK, stroke_width=1)
        s.add_text(x - 3, 135, label, 9)
        texts.append(label)
    s.add_text(90, 11, "Sine \u2014 \u03c3 = 1", 10)
    texts.append("Sine \u2014 \u03c3 = 1")
    s.add_math(100, 147, r"time $t$ / s", 9)


SCENES = {
    "shapes": shapes, "groups": groups, "markers": markers, "images": images, "latin": latin,
    "greek_cyrillic": greek_cyrillic, "right_to_left": right_to_left,
    "marks_ligatures": marks_and_ligatures, "fallback": fallback,
    "math_sans": lambda s, t: math(s, t, "sans"), "math_stix": lambda s, t: math(s, t, "stix"),
    "plot": plot,
}


def write_all(folder):
    folder = Path(folder)
    strings = {}
    for name, build in SCENES.items():
        scene = cc.Scene(WIDTH, HEIGHT)
        texts = []
        build(scene, texts)
        strings[name] = texts
        (folder / f"{name}.png").write_bytes(scene.to_png(dpi=DPI))
        (folder / f"{name}.svg").write_text(scene.to_svg(dpi=DPI), encoding="utf-8")
        (folder / f"{name}.paths.svg").write_text(scene.to_svg(dpi=DPI, text_as_paths=True),
                                                  encoding="utf-8")
        (folder / f"{name}.subset.svg").write_text(scene.to_svg(dpi=DPI, subset_fonts=True),
                                                   encoding="utf-8")
        (folder / f"{name}.pdf").write_bytes(scene.to_pdf(dpi=DPI))
    (folder / "strings.json").write_text(json.dumps(strings))


if __name__ == "__main__":
    write_all(sys.argv[1])
