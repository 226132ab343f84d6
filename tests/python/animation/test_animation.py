import io
import struct
import threading

import numpy as np
import pytest
from PIL import Image

import _corvanta_core as cc

BLUE, YELLOW = (30, 60, 200, 255), (250, 200, 0, 255)


def frame(k, width=64, height=48):
    """A blue page with a yellow square that moves 8 points per frame."""
    scene = cc.Scene(width, height)
    scene.add_path([(0, 0), (width, 0), (width, height), (0, height)], fill_color=BLUE, close=True)
    x = 8 + 8 * k
    scene.add_path([(x, 16), (x + 16, 16), (x + 16, 32), (x, 32)], fill_color=YELLOW, close=True)
    return scene


def frames_of(data):
    """(info, RGB pixels) of every frame, decoded by Pillow."""
    image = Image.open(io.BytesIO(data))
    out = []
    for i in range(image.n_frames):
        image.seek(i)
        out.append((dict(image.info), np.asarray(image.convert("RGB")).astype(int)))
    return image, out


def encode(kind, scenes, infinite=True):
    if kind == "gif":
        return cc.scenes_to_gif(scenes, 1.0, 5, infinite=infinite)
    return cc.scenes_to_apng(scenes, 72.0, 1, 30, infinite=infinite)


@pytest.mark.parametrize("kind", ["gif", "apng"])
@pytest.mark.parametrize("count", [1, 3])
@pytest.mark.parametrize("infinite", [True, False])
def test_frames_decode(kind, count, infinite):
    data = encode(kind, [frame(k) for k in range(count)], infinite)
    image, frames = frames_of(data)
    assert image.format == ("GIF" if kind == "gif" else "PNG")
    assert image.size == (64, 48) and len(frames) == count
    for k, (info, rgb) in enumerate(frames):
        assert info["duration"] == pytest.approx(50 if kind == "gif" else 1000 / 30)
        # Few colours: a GIF keeps them exactly, like the APNG.
        assert (rgb[2:10, 2:6] == BLUE[:3]).all()
        assert (rgb[18:30, 10 + 8 * k : 22 + 8 * k] == YELLOW[:3]).all()
    if kind == "gif":
        assert data[:6] == b"GIF89a"
        assert (b"NETSCAPE2.0" in data) == infinite
        assert image.info.get("loop") == (0 if infinite else None)
    else:
        assert image.info["loop"] == (0 if infinite else 1)  # plays: 0 is forever


def png_chunk(data, kind):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        if data[at + 4 : at + 8] == kind:
            return data[at + 8 : at + 8 + length]
        at += 12 + length
    return None


@pytest.mark.parametrize("dpi, size, ppm", [(0, (64, 48), 2835), (float("nan"), (64, 48), 2835),
                                            (144, (128, 96), 5669)])
def test_apng_dpi(dpi, size, ppm):
    data = cc.scenes_to_apng([frame(0), frame(1)], dpi, 1, 10)
    assert Image.open(io.BytesIO(data)).size == size
    assert struct.unpack(">IIB", png_chunk(data, b"pHYs")) == (ppm, ppm, 1)
    assert struct.unpack(">II", png_chunk(data, b"acTL")) == (2, 0)


def test_gif_scale_sets_the_pixel_size():
    image, _ = frames_of(cc.scenes_to_gif([frame(0)], 2.0, 1))
    assert image.size == (128, 96)


def test_photographic_frame_is_quantised():
    rng = np.random.default_rng(1)
    noise = rng.integers(0, 256, (60, 80, 4), dtype=np.uint8)
    noise[..., 3] = 255
    scene = cc.Scene(80, 80)
    scene.add_path([(0, 60), (80, 60), (80, 80), (0, 80)], fill_color=BLUE, close=True)
    scene.add_image(noise.tobytes(), 80, 60, 0, 0, 80, 60)
    data = cc.scenes_to_gif([scene], 1.0, 10)
    image = Image.open(io.BytesIO(data))
    assert len(image.getpalette()) // 3 <= 256
    rgb = np.asarray(image.convert("RGB")).astype(int)
    assert len(np.unique(rgb.reshape(-1, 3), axis=0)) > 64
    assert np.abs(rgb[62:, :] - BLUE[:3]).sum(axis=2).max() <= 12  # flat area, near its colour
    assert np.abs(rgb[:60] - noise[..., :3]).mean() < 40


SIZE_MESSAGE = "every animation frame must be 100 x 100 px, got 100 x 101 at frame 1"
GIF_LIMIT = ("a GIF frame can be at most 65535 x 65535 px; this animation is 10 x 70000. Reduce "
             "the figure size or the dpi, or save an APNG (`.png`), which has no such limit.")
RASTER_LIMIT = ("raster would be 40000 x 30000 px (4.8 GB, limit 4 GB); reduce the figure size or "
                "the dpi")


@pytest.mark.parametrize("kind", ["gif", "apng"])
@pytest.mark.parametrize(
    "sizes, message",
    [([], "animation needs at least one frame"),
     ([(100, 100), (100, 101), (100, 100)], SIZE_MESSAGE),
     ([(100, 100), (40000, 30000)], RASTER_LIMIT),
     ([(10, 70000)], GIF_LIMIT)],
)
def test_refused_animations(kind, sizes, message):
    scenes = [cc.Scene(w, h) for w, h in sizes]
    if message == GIF_LIMIT and kind == "apng":
        image, _ = frames_of(encode(kind, scenes))  # an APNG has no such limit
        assert image.size == (10, 70000)
        return
    with pytest.raises(ValueError) as info:
        encode(kind, scenes)
    assert str(info.value) == message


@pytest.mark.parametrize("fn, rest", [(cc.scenes_to_gif, (1.0, 5)), (cc.scenes_to_apng, (72, 1, 30))])
@pytest.mark.parametrize(
    "scenes, error, message",
    [([cc.Scene(4, 4), 3], TypeError, "argument 'scenes': 'int' object is not an instance of 'Scene'"),
     ([None], TypeError, "argument 'scenes': 'None' is not an instance of 'Scene'"),
     (None, TypeError, "argument 'scenes': 'None' is not an instance of 'Sequence'"),
     (cc.Scene(4, 4), TypeError, "argument 'scenes': 'Scene' object is not an instance of 'Sequence'"),
     ("ab", TypeError, "argument 'scenes': "),
     ((cc.Scene(4, 4),), None, None)],
)
def test_scene_list_conversion(fn, rest, scenes, error, message):
    if error is None:
        assert fn(scenes, *rest)[:3] in (b"GIF", b"\x89PN")
        return
    with pytest.raises(error) as info:
        fn(scenes, *rest)
    assert str(info.value).startswith(message)


@pytest.mark.parametrize(
    "call",
    [lambda s: cc.scenes_to_gif(s, 1.0, 65536),
     lambda s: cc.scenes_to_gif(s, 1.0, -1),
     lambda s: cc.scenes_to_apng(s, 72, 1, 65536)],
)
def test_delays_are_16_bit(call):
    with pytest.raises(OverflowError, match="^out of range integral type conversion attempted$"):
        call([frame(0)])


@pytest.mark.parametrize("kind", ["gif", "apng"])
def test_scene_being_drawn_on_is_refused(kind):
    """While a drawing call holds a scene (here: converting its points), encoding it is refused."""
    scene, other = frame(0), frame(1)
    seen = []

    class Coordinate:
        def __float__(self):
            try:
                encode(kind, [other, scene])
            except RuntimeError as e:
                seen.append(str(e))
            return 1.0

    scene.add_path([(Coordinate(), 0.0), (2.0, 2.0)], stroke_color=BLUE)
    assert seen == ["Already mutably borrowed"]
    encode(kind, [other, scene])  # every access was given back
    other.add_path([(0, 0), (1, 1)], stroke_color=BLUE)


def test_drawing_while_encoding_is_refused():
    rng = np.random.default_rng(2)
    scenes = []
    for _ in range(6):
        scene = cc.Scene(400, 400)
        noise = rng.integers(0, 256, 400 * 400 * 4, dtype=np.uint8)
        scene.add_image(noise.tobytes(), 400, 400, 0, 0, 400, 400)
        scenes.append(scene)
    done, errors = threading.Event(), []

    def run():
        cc.scenes_to_gif(scenes, 1.0, 4)
        done.set()

    thread = threading.Thread(target=run)
    thread.start()
    while not done.is_set():
        try:
            scenes[-1].add_path([(0, 0), (1, 1)], stroke_color=BLUE)
        except RuntimeError as e:
            errors.append(str(e))
            break
    thread.join()
    # Quantising six noisy frames keeps the interpreter lock released for a good while.
    assert errors == ["Already borrowed"]


def test_threads_encode_the_same_scenes():
    scenes = [frame(k) for k in range(4)]
    expected = cc.scenes_to_gif(scenes, 2.0, 5), cc.scenes_to_apng(scenes, 144, 1, 20)
    results = [None] * 4

    def run(i):
        results[i] = cc.scenes_to_gif(scenes, 2.0, 5), cc.scenes_to_apng(scenes, 144, 1, 20)

    threads = [threading.Thread(target=run, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4


def figure_frame(k, marker=(13, 8, 135, 255)):
    """A small figure of a few thousand colours: a colormapped field, curves, text, a marker."""
    scene = cc.Scene(240, 180)
    scene.add_path([(0, 0), (240, 0), (240, 180), (0, 180)], fill_color=(255, 255, 255, 255),
                   close=True)
    ys, xs = np.mgrid[0:60, 0:80]
    field = np.sin(xs / 9 + k / 5) + np.cos(ys / 7)
    lut = cc.colormap_rgba_lut(cc.colormap_table("viridis"), 1.0)
    scene.add_colormapped_image(field.ravel().tolist(), 80, 60, -2, 2, lut, True, 30, 20, 180, 120)
    x = np.arange(0, 180, 3.0)
    for j in range(5):
        scene.add_line_xform(x, np.sin(x / 20 + j + k / 4), 1, 30, -20, 150,
                             (31 * j, 119, 180 - 30 * j, 255), stroke_width=1.5)
    scene.add_text(40, 172, f"frame {k} of 30", 10)
    scene.add_markers_xform([200.0 - k], [40.0 + k], 1, 0, 1, 0, "o", 7, marker)
    return scene


def test_gif_keeps_colours_that_cover_few_pixels():
    scenes = [figure_frame(k) for k in range(30)]
    _, gif = frames_of(cc.scenes_to_gif(scenes, 1.0, 5))
    _, exact = frames_of(cc.scenes_to_apng(scenes, 72.0, 1, 20))
    assert len(gif) == len(exact) == 30
    key = lambda rgb: (rgb[..., 0] << 16 | rgb[..., 1] << 8 | rgb[..., 2]).ravel()
    rgb = lambda k: tuple(int(k) >> s & 255 for s in (16, 8, 0))
    for k, ((_, got), (_, want)) in enumerate(zip(gif, exact)):
        colours, counts = np.unique(key(want), return_counts=True)
        assert len(colours) > 256  # quantised, not kept exactly
        frequent = colours[counts >= 20]
        pairs = np.unique(key(want) << 24 | key(got))  # each colour with what shows for it
        for pair in pairs[np.isin(pairs >> 24, frequent)]:
            source, shown = rgb(pair >> 24), rgb(pair & 0xFFFFFF)
            assert cc.cam16ucs_distance(source, shown) <= 3, (k, source, shown)
