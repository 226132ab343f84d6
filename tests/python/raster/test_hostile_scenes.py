"""Scenes built to break the renderers: group nesting, image sizes whose byte count wraps, layer
stacks and images that outgrow the page, dash patterns finer than a pixel. Reproducers that used to
kill the interpreter run in a fresh one."""
import os

import numpy as np
import pytest

import _corvanta_core as cc
from png_helpers import pixels

MAX_DEPTH = 1000

# An address-space limit cannot hold AddressSanitizer's shadow memory.
limits_address_space = pytest.mark.skipif(
    "asan" in os.environ.get("LD_PRELOAD", ""), reason="address-space limit under AddressSanitizer"
)


def test_group_nesting_stops_at_the_limit_and_deep_scenes_render(isolated):
    out = isolated(
        """
        s = cc.Scene(60, 40)
        opened = 0
        try:
            for _ in range(10**6):
                s.begin_group(1, 0, 0, 1, 0.01, 0, clip=(0, 0, 60, 40), opacity=0.99)
                opened += 1
        except ValueError as e:
            message = str(e)
        s.add_path([(0, 0), (60, 0), (60, 40)], fill_color=(255, 0, 0, 255))
        for _ in range(opened):
            s.end_group()
        sizes = [len(s.to_png()), len(s.to_svg()), len(s.to_pdf())]
        gif = cc.scenes_to_gif([s, s], 1.0, 10, True)
        width = s.measure_text("deep", 12)
        del s
        print(json.dumps([opened, message, min(sizes), len(gif), width > 0]))
        """
    )
    opened, message, smallest, gif, measured = out
    assert opened == MAX_DEPTH
    assert "1000" in message
    assert smallest > 0 and gif > 0 and measured


def test_refused_group_leaves_the_scene_unchanged():
    s = cc.Scene(20, 20)
    for _ in range(MAX_DEPTH):
        s.begin_group(1, 0, 0, 1, 0, 0)
    with pytest.raises(ValueError):
        s.begin_group(1, 0, 0, 1, 5, 5)
    s.add_path([(0, 0), (10, 0), (10, 10), (0, 10)], fill_color=(0, 0, 255, 255))
    for _ in range(MAX_DEPTH + 5):  # extra closes are ignored
        s.end_group()
    px = pixels(s.to_png(dpi=72))
    assert tuple(px[5, 5]) == (0, 0, 255, 255)  # no stray translation by the refused group
    assert tuple(px[15, 15]) == (255, 255, 255, 255)


# (rgba, width, height, flip_x, flip_y): sizes whose byte count is 2^64 or more, so a 64-bit
# product wraps to what the short buffer holds.
WRAPPING_IMAGES = [
    (b"", 2**31, 2**31, True, False),
    (b"", 2**31, 2**31, False, True),
    (bytes(16), 2**31, 2**31, True, True),
    (b"", 2**32 - 1, 2**32 - 1, False, False),
    (bytes(4), 2**30, 2**32 - 1, True, False),
]


@limits_address_space
def test_images_whose_size_wraps_are_invalid_in_every_output(isolated):
    out = isolated(
        f"""
        import resource
        resource.setrlimit(resource.RLIMIT_AS, (3 << 30, 3 << 30))
        results = []
        for rgba, w, h, fx, fy in {WRAPPING_IMAGES!r}:
            s = cc.Scene(100, 80)
            s.add_image(rgba, w, h, 0, 0, 50, 40, flip_x=fx, flip_y=fy)
            empty = cc.Scene(100, 80)
            try:
                s.to_svg()
                svg = "written"
            except BaseException as e:
                svg = type(e).__name__
            results.append([
                s.to_png() == empty.to_png(),
                b"/Subtype /Image" not in s.to_pdf(),
                svg,
                cc.scenes_to_gif([s], 1.0, 10, True) == cc.scenes_to_gif([empty], 1.0, 10, True),
                cc.scenes_to_apng([s], 72.0, 1, 10, True)
                == cc.scenes_to_apng([empty], 72.0, 1, 10, True),
            ])
        print(json.dumps(results))
        """
    )
    for png_blank, pdf_without_image, svg, gif_blank, apng_blank in out:
        assert png_blank and pdf_without_image and gif_blank and apng_blank
        assert svg == "InternalFailure"


@limits_address_space
def test_deep_layers_and_many_large_images_fit_in_bounded_memory(isolated):
    # On a 2000 x 2000 px page (16 MB) these took one page-sized layer per nested group and one
    # cached resampled copy per image: about 1 GB and 640 MB. Under a 576 MB address space they
    # must render (or raise MemoryError, never die).
    out = isolated(
        """
        import resource
        resource.setrlimit(resource.RLIMIT_AS, (9 << 26, 9 << 26))
        layers = cc.Scene(500, 500)
        for _ in range(60):
            layers.begin_group(1, 0, 0, 1, 0, 0, opacity=0.9)
        layers.add_path([(0, 0), (500, 0), (500, 500)], fill_color=(0, 0, 255, 255))
        for _ in range(60):
            layers.end_group()
        images = cc.Scene(500, 500)
        tile = bytes(range(256)) * (256 * 256 * 4 // 256)
        for _ in range(40):
            images.add_image(tile, 256, 256, 0, 0, 500, 500)
        results = []
        for scene in (layers, images):
            try:
                results.append(len(scene.to_png(dpi=288)) > 0)
            except MemoryError as e:
                results.append(str(e))
        print(json.dumps(results))
        """
    )
    assert all(r is True or "GB" in r for r in out), out


def test_layer_stack_beyond_any_band_raises_memory_error():
    # 1000 layers of 40000 x 32 px per band: 5.1 GB before a single pixel is drawn.
    s = cc.Scene(40000, 320)
    for _ in range(MAX_DEPTH):
        s.begin_group(1, 0, 0, 1, 0, 0, opacity=0.5)
    s.add_path([(0, 0), (10, 0), (10, 10)], fill_color=(0, 0, 0, 255))
    for _ in range(MAX_DEPTH):
        s.end_group()
    with pytest.raises(MemoryError, match="nested group layers"):
        s.to_png(dpi=72)


@pytest.mark.parametrize(
    "transform",
    [(0.866, 0.5, 0.5, -0.866, 200, 300), (0.017, 1.0, -1.0, 0.017, 800, 100)],
    ids=["rotated-mirrored", "near-quarter-turn"],
)
def test_images_beyond_the_cache_budget_draw_the_same_pixels(transform):
    # 50 images of 5.6 MB each, below the page, fill the render cache, so the last image is
    # resampled band by band, each band only its rows; it must give exactly the pixels of the
    # image drawn whole from the cache (10 images: a banded page too).
    rng = np.random.default_rng(7)
    shown = rng.integers(0, 256, (192, 256, 4), dtype=np.uint8)
    shown[..., 3] = 255

    def scene(hidden):
        s = cc.Scene(1000, 1000)
        for _ in range(hidden):
            s.add_image(bytes(256 * 192 * 4), 256, 192, 0, 5000, 700, 500)
        s.begin_group(*transform)
        s.add_image(shown.tobytes(), 256, 192, 0, 0, 700, 500)
        s.end_group()
        return s

    assert np.array_equal(pixels(scene(50).to_png(dpi=144)), pixels(scene(10).to_png(dpi=144)))


@pytest.mark.parametrize(
    "dash, grey",
    [
        ([1e-5, 1e-5], 127),  # half the length painted
        ([1e-5, 3e-5], 191),  # a quarter
        ([0.05, 0.05, 0.05, 0.25], 191),  # two dashes per period, a quarter in all
    ],
)
def test_dashes_finer_than_a_pixel_draw_at_their_coverage(dash, grey):
    s = cc.Scene(400, 40)
    s.add_path([(0, 20), (400, 20)], stroke_color=(0, 0, 0, 255), stroke_width=10, dash=dash)
    px = pixels(s.to_png(dpi=72)).astype(int)
    row = px[20, 5:395, :3]
    assert np.abs(row - grey).max() <= 2


def test_resolvable_dashes_still_alternate():
    s = cc.Scene(100, 20)
    s.add_path([(0, 10), (100, 10)], stroke_color=(0, 0, 0, 255), stroke_width=6, dash=[4, 4])
    row = pixels(s.to_png(dpi=72))[10, :, 0]
    assert row[2] == 0 and row[6] == 255
