import struct
import threading
import zlib

import numpy as np
import pytest

import _corvanta_core as cc
from png_helpers import chunks, pixels

RED = (255, 0, 0, 255)


def red_square_scene():
    scene = cc.Scene(40, 30)
    scene.add_path([(10, 10), (30, 10), (30, 20), (10, 20)], fill_color=RED, close=True)
    return scene


@pytest.mark.parametrize(
    "dpi, size, ppm",
    [(72, (40, 30), 2835), (200, (111, 83), 7874), (300, (167, 125), 11811),
     (0, (40, 30), 2835), (-3, (40, 30), 2835), (float("nan"), (40, 30), 2835)],
)
def test_layout_and_density(dpi, size, ppm):
    png = red_square_scene().to_png(dpi=dpi)
    parts = chunks(png)
    assert [kind for kind, _ in parts] == ["IHDR", "pHYs", "IDAT", "IEND"]
    ihdr = struct.unpack(">IIBBBBB", parts[0][1])
    assert ihdr[2:] == (8, 6, 0, 0, 0)  # RGBA8 even for an opaque page
    assert (ihdr[0], ihdr[1]) == pytest.approx(size, abs=1)
    assert struct.unpack(">IIB", parts[1][1]) == (ppm, ppm, 1)


def test_zlib_stream_decodes_directly():
    png = red_square_scene().to_png(dpi=72)
    stream = dict(chunks(png))["IDAT"]
    assert stream[:2] == b"\x78\x9c"
    filtered = zlib.decompress(stream)  # checks the combined Adler-32
    assert struct.unpack(">I", stream[-4:])[0] == zlib.adler32(filtered)
    rows = np.frombuffer(filtered, np.uint8).reshape(30, 1 + 40 * 4)
    assert set(rows[:, 0]) <= {0, 1, 2, 3, 4}


def test_opaque_pixels():
    image = pixels(red_square_scene().to_png(dpi=72))
    assert image.shape == (30, 40, 4)
    assert (image[12:18, 12:28] == RED).all()
    assert (image[:8, :] == (255, 255, 255, 255)).all()


def test_transparent_page_writes_straight_alpha():
    scene = cc.Scene(20, 20)
    scene.add_path([(0, 0), (10, 0), (10, 20), (0, 20)], fill_color=(255, 0, 0, 128), close=True)
    scene.add_path([(10, 0), (20, 0), (20, 20), (10, 20)], fill_color=(0, 0, 255, 3), close=True)
    image = pixels(scene.to_png(dpi=72, transparent=True)).astype(int)
    red, faint = image[5, 5], image[5, 15]
    assert red[3] == 128 and abs(red[0] - 255) <= 2 and red[1] == red[2] == 0
    assert faint[3] == 3 and faint[2] >= 170  # 3 levels of alpha keep their colour roughly
    empty = pixels(cc.Scene(4, 4).to_png(transparent=True))
    assert (empty == 0).all()


def test_size_limit_raises_and_keeps_scene():
    scene = cc.Scene(40000, 30000)
    with pytest.raises(ValueError):
        scene.to_png(dpi=200)
    scene.add_path([(0, 0), (1, 1)], stroke_color=RED)  # the scene is still usable


def test_argument_errors():
    scene = cc.Scene(10, 10)
    with pytest.raises(TypeError, match="^argument 'dpi': "):
        scene.to_png(dpi="high")
    with pytest.raises(TypeError):
        scene.to_png(72, False, 1)


def test_threads_render_one_scene_at_once():
    scene = red_square_scene()
    xs = np.linspace(0, 40, 20000)
    scene.add_line_xform(xs, np.sin(xs) * 10, 1, 0, 1, 15, (0, 0, 255, 255), simplify=False)
    expected = scene.to_png(dpi=150)
    results = [None] * 4

    def render(i):
        results[i] = scene.to_png(dpi=150)

    threads = [threading.Thread(target=render, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4


@pytest.mark.parametrize("render", ["to_png", "to_rgba"])
def test_drawing_while_rendering_is_refused(render):
    scene = red_square_scene()
    xs = np.linspace(0, 40, 400000)
    scene.add_line_xform(xs, np.sin(xs) * 10, 1, 0, 1, 15, (0, 0, 255, 255), simplify=False)
    errors = []
    done = threading.Event()

    def run():
        getattr(scene, render)(dpi=600)
        done.set()

    t = threading.Thread(target=run)
    t.start()
    while not done.is_set():
        try:
            scene.add_path([(0, 0), (1, 1)], stroke_color=RED)
        except RuntimeError as e:
            errors.append(str(e))
            break
    t.join()
    # The render runs for tens of milliseconds with the interpreter lock released.
    assert errors == ["Already borrowed"]


def test_open_groups_are_not_drawn():
    scene = cc.Scene(20, 20)
    scene.begin_group(1, 0, 0, 1, 0, 0)
    scene.add_path([(0, 0), (20, 0), (20, 20), (0, 20)], fill_color=RED, close=True)
    assert (pixels(scene.to_png(dpi=72)) == 255).all()
    scene.end_group()
    assert (pixels(scene.to_png(dpi=72))[10, 10] == RED).all()
