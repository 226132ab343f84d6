"""What the renderer puts on the page, seen end to end: scenes built through the public API,
rendered with to_png and decoded with Pillow."""
import base64
import math

import numpy as np
import pytest

import _corvanta_core as cc
from png_helpers import pixels

NAN = math.nan
INF = math.inf
RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
BLUE = (0, 0, 255, 255)
WHITE = (255, 255, 255, 255)



def render(scene, dpi=72, transparent=False):
    """Decoded pixels as an (h, w, 4) int array."""
    return pixels(scene.to_png(dpi=dpi, transparent=transparent)).astype(int)


def rect(scene, x, y, w, h, color, **kw):
    scene.add_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], fill_color=color, close=True,
                   **kw)


def ink(image):
    """Pixels that differ from an opaque white page."""
    return (image != 255).any(axis=-1)


def pixel_centres(image):
    ys, xs = np.mgrid[0 : image.shape[0], 0 : image.shape[1]]
    return xs + 0.5, ys + 0.5


# --- group opacity -----------------------------------------------------------------------------


def test_group_opacity_composites_the_group_once():
    # Two opaque red rectangles overlapping in 12..22 inside a half-transparent group: the group is
    # one layer, so the overlap is no darker than the rest.
    grouped = cc.Scene(40, 20)
    grouped.begin_group(1, 0, 0, 1, 0, 0, opacity=0.5)
    rect(grouped, 2, 2, 20, 16, RED)
    rect(grouped, 12, 2, 20, 16, RED)
    grouped.end_group()
    image = render(grouped)
    single, overlap = image[10, 6], image[10, 17]
    assert abs(single[1] - 128) <= 2 and single[0] == 255
    assert np.abs(overlap - single).max() <= 1
    # Two half-transparent rectangles blend twice where they overlap.
    loose = cc.Scene(40, 20)
    rect(loose, 2, 2, 20, 16, (255, 0, 0, 128))
    rect(loose, 12, 2, 20, 16, (255, 0, 0, 128))
    image = render(loose)
    assert abs(image[10, 6][1] - 127) <= 2 and abs(image[10, 17][1] - 63) <= 2


@pytest.mark.parametrize(
    "opacity, expected",
    [(-0.5, WHITE), (-INF, WHITE), (0.0, WHITE), (NAN, RED), (1.0, RED), (3.0, RED)],
)
def test_group_opacity_outside_zero_to_one_is_clamped(opacity, expected):
    scene = cc.Scene(20, 20)
    scene.begin_group(1, 0, 0, 1, 0, 0, opacity=opacity)
    rect(scene, 0, 0, 20, 20, RED)
    scene.end_group()
    image = render(scene)
    assert (image == expected).all()


# --- clips -------------------------------------------------------------------------------------


def box(x0, y0, x1, y1):
    return lambda x, y, grow: (x >= x0 - grow) & (x <= x1 + grow) & (y >= y0 - grow) & (
        y <= y1 + grow)


def disc(cx, cy, r):
    return lambda x, y, grow: np.hypot(x - cx, y - cy) <= r + grow


@pytest.mark.parametrize(
    "outer, inner, inner_scale, outer_region, inner_region",
    [
        (dict(clip=(5, 5, 20, 20)), dict(clip=(15, 15, 30, 30)), 1,
         box(5, 5, 25, 25), box(15, 15, 45, 45)),
        (dict(clip=(5, 5, 20, 20)), dict(clip_circle=(25, 25, 15)), 1,
         box(5, 5, 25, 25), disc(25, 25, 15)),
        (dict(clip_circle=(20, 20, 10)), dict(clip=(0, 0, 40, 40)), 1,
         disc(20, 20, 10), box(0, 0, 40, 40)),
        (dict(clip_circle=(15, 20, 10)), dict(clip_circle=(25, 20, 10)), 1,
         disc(15, 20, 10), disc(25, 20, 10)),
        # The inner clip is in the inner group's own, doubled, space: (10, 10, 15, 15) -> 20..50.
        (dict(clip=(5, 5, 30, 30)), dict(clip=(10, 10, 15, 15)), 2,
         box(5, 5, 35, 35), box(20, 20, 50, 50)),
    ],
    ids=["rect-in-rect", "circle-in-rect", "rect-in-circle", "circle-in-circle", "scaled-inner"],
)
def test_nested_clip_never_shows_more_than_the_outer_clip(outer, inner, inner_scale,
                                                          outer_region, inner_region):
    scene = cc.Scene(50, 50)
    scene.begin_group(1, 0, 0, 1, 0, 0, **outer)
    scene.begin_group(inner_scale, 0, 0, inner_scale, 0, 0, **inner)
    rect(scene, -10, -10, 100, 100, RED)  # far more than either clip lets through
    scene.end_group()
    scene.end_group()
    image = render(scene)
    x, y = pixel_centres(image)
    # Anti-aliasing may touch pixels whose centre lies within 0.75 px outside a clip edge.
    assert not (ink(image) & ~(outer_region(x, y, 0.75) & inner_region(x, y, 0.75))).any()
    inside = outer_region(x, y, -1.0) & inner_region(x, y, -1.0)
    assert inside.sum() > 20
    assert (image[inside] == RED).all()


# --- strokes -----------------------------------------------------------------------------------


def stroked_line(**kw):
    scene = cc.Scene(100, 20)
    scene.add_path([(2, 10), (98, 10)], stroke_color=BLUE, stroke_width=4, cap="butt", **kw)
    return (render(scene)[10] == BLUE).all(axis=-1)  # which columns of the middle row are covered


@pytest.mark.parametrize(
    "dash, solid",
    [
        (None, True),
        ([3.0], True),  # a single entry is no dash pattern
        ([2.0, -1.0], True),  # a negative entry makes the pattern unusable
        ([1.0, 2.0, 3.0], True),  # odd count
        ([0.0, 0.0], True),  # zero total
        ([INF, 1.0], True),  # infinite total
        ([NAN, 1.0], True),
        ([4.0, 4.0], False),
        ([6.0, 2.0], False),
    ],
)
def test_only_a_usable_dash_pattern_leaves_gaps(dash, solid):
    covered = stroked_line(dash=dash)[2:98]  # the line runs from x = 2 to 98
    if solid:
        assert covered.all()
    else:
        on, off = dash
        assert abs(covered.mean() - on / (on + off)) < 0.1
        assert covered[: int(on)].all() and not covered[int(on) : int(on + off)].any()


@pytest.mark.parametrize("width", [-3.0, -0.5, -INF])
def test_negative_stroke_width_draws_no_stroke_but_the_fill(width):
    def scene_with(**stroke):
        scene = cc.Scene(30, 30)
        rect(scene, 5, 5, 20, 20, RED, **stroke)
        return render(scene)

    image = scene_with(stroke_color=BLUE, stroke_width=width)
    assert (image == scene_with()).all()
    assert (image[15, 15] == RED).all()


# --- images ------------------------------------------------------------------------------------

BLACK_WHITE = np.indices((5, 5)).sum(axis=0) % 2 * 255  # a 5 x 5 checkerboard


def checkerboard_rgba():
    grey = BLACK_WHITE.astype(np.uint8)
    return np.dstack([grey, grey, grey, np.full_like(grey, 255)]).tobytes()


@pytest.mark.parametrize(
    "size_pt, dpi, blocks",
    [
        (47, 72, True),  # 9.4x: beyond the cap, drawn from its own 5 x 5 pixels
        (23.5, 144, True),  # the same 47 device pixels through the dpi
        (37, 72, False),  # 7.4x: resampled to 37 x 37
        (18.5, 144, False),
    ],
)
def test_images_magnified_beyond_eight_times_are_sharp_blocks(size_pt, dpi, blocks):
    scene = cc.Scene(60, 60)
    scene.add_image(checkerboard_rgba(), 5, 5, 2, 2, size_pt, size_pt)
    image = render(scene, dpi=dpi)
    at, side = round(2 * dpi / 72), round(size_pt * dpi / 72)
    drawn = image[at : at + side, at : at + side]
    assert (drawn[..., 3] == 255).all()
    source_of = ((np.arange(side) + 0.5) * 5 / side).astype(int)  # nearest source pixel
    if blocks:
        # Blocks of 9 or 10 pixels; a box filter would blend where a source edge falls mid-pixel.
        assert (drawn[..., 0] == BLACK_WHITE[np.ix_(source_of, source_of)]).all()
    else:
        assert ((drawn[..., 0] > 20) & (drawn[..., 0] < 235)).any()
        centres = ((np.arange(5) + 0.5) * side / 5).astype(int)
        assert (drawn[np.ix_(centres, centres)][..., 0] == BLACK_WHITE).all()


@pytest.mark.parametrize(
    "extra_bytes, width, height, flip, size_pt, drawn",
    [
        (0, 5, 5, False, 47, True),  # the valid image, for contrast
        (0, 5, 5, True, 30, True),
        (-1, 5, 5, False, 47, False),  # short, drawn from its own pixels
        (-1, 5, 5, False, 30, False),  # short, resampled
        (-1, 5, 5, True, 30, False),  # short, so the flip is skipped too
        (1, 5, 5, False, 47, False),  # one byte too many
        (1, 5, 5, False, 30, False),
        (0, 0, 5, False, 47, False),
        (0, 5, 0, False, 30, False),
    ],
)
def test_invalid_image_buffers_draw_nothing(extra_bytes, width, height, flip, size_pt, drawn):
    rgba = checkerboard_rgba()
    rgba = rgba[:extra_bytes] if extra_bytes < 0 else rgba + bytes(extra_bytes)
    scene = cc.Scene(50, 50)
    scene.add_image(rgba, width, height, 2, 2, size_pt, size_pt, flip_x=flip, flip_y=flip)
    image = render(scene)
    if drawn:
        assert (image[2:32, 2:32, :3] < 20).any()
    else:
        assert (image == 255).all()


def ramp_lut():
    """Entry i: (i, 255 inside entries 96..160 else 0, 255 - i, 255). A blend of two far apart
    entries never has the green of the middle ones."""
    return bytes(v for i in range(256) for v in (i, 255 if 96 <= i <= 160 else 0, 255 - i, 255))


def lut_entry(index):
    return (index, 255 if 96 <= index <= 160 else 0, 255 - index, 255)


@pytest.mark.parametrize("origin_upper", [True, False])
def test_colormapped_image_rows_and_missing_values(origin_upper):
    values = [0.0, 0.5, 1.0, NAN, 0.25, 7.0]  # two data rows of three; 7.0 clamps to the top
    scene = cc.Scene(40, 30)
    scene.add_colormapped_image(values, 3, 2, 0.0, 1.0, ramp_lut(), origin_upper, 5, 5, 30, 20)
    image = render(scene, transparent=True)
    rows = [[lut_entry(0), lut_entry(128), lut_entry(255)],
            [(0, 0, 0, 0), lut_entry(64), lut_entry(255)]]
    if not origin_upper:
        rows.reverse()  # data row 0 is the bottom pixel row
    for i, row in enumerate(rows):
        for j, colour in enumerate(row):
            block = image[5 + 10 * i : 15 + 10 * i, 5 + 10 * j : 15 + 10 * j]  # 10x: sharp blocks
            assert (block == colour).all(), (i, j)


@pytest.mark.parametrize(
    "values, expected",
    [
        ([0.0, 1.0], lut_entry(128)),  # averaged as values: the middle entry, not a colour blend
        ([0.25, NAN], lut_entry(64)[:3] + (128,)),  # the missing half fades the pixel out
        ([NAN, NAN], (0, 0, 0, 0)),
    ],
)
def test_colormapped_image_shrinks_in_value_space(values, expected):
    scene = cc.Scene(3, 3)
    scene.add_colormapped_image(values, 2, 1, 0.0, 1.0, ramp_lut(), True, 1, 1, 1, 1)
    image = render(scene, transparent=True)
    assert np.abs(image[1, 1] - expected).max() <= 2
    assert (image[0] == 0).all()


# --- pages -------------------------------------------------------------------------------------


@pytest.mark.parametrize(
    "width, height, shape",
    [(0, 0, (1, 1)), (10.4, 3.5, (4, 10)), (-5, 7, (7, 1)), (NAN, 2, (2, 1)), (0.2, 0.6, (1, 1))],
)
@pytest.mark.parametrize("transparent, background", [(True, 0), (False, 255)])
def test_empty_pages_are_all_background_of_at_least_one_pixel(width, height, shape, transparent,
                                                              background):
    image = render(cc.Scene(width, height), transparent=transparent)
    assert image.shape == shape + (4,)
    assert (image == background).all()


@pytest.mark.parametrize("dpi", [0.0, -72.0, NAN, INF, -INF])
def test_unusable_dpi_renders_at_72_dpi(dpi):
    scene = cc.Scene(30, 20)
    rect(scene, 3.5, 2, 10, 10, RED)
    scene.add_path([(0, 18), (30, 15)], stroke_color=BLUE, stroke_width=1.5)
    assert (render(scene, dpi=dpi) == render(scene, dpi=72)).all()


# --- text --------------------------------------------------------------------------------------

TEXT_SCRIPT = """
import base64
scene = cc.Scene(120, 60)
x, y, size = 10.5, 40.25, {size}
scene.add_text(x, y, {text!r}, size, color=(0, 0, 0, 255))
ascent, descent, _ = scene.font_vmetrics(size)
print(json.dumps(dict(
    png=base64.b64encode(scene.to_png(dpi={dpi})).decode("ascii"),
    box=[x, y - ascent, x + scene.measure_text({text!r}, size), y + descent],
    baseline=y,
)))
"""


@pytest.mark.parametrize("dpi", [72, 200])
@pytest.mark.parametrize("text, size", [("Hxg", 24), ("mHb qy", 11)])
def test_text_ink_stays_inside_its_measured_box(isolated, text, size, dpi):
    out = isolated(TEXT_SCRIPT.format(text=text, size=size, dpi=dpi))  # built-in faces only
    image = pixels(base64.b64decode(out["png"])).astype(int)
    scale = dpi / 72
    left, top, right, bottom = (v * scale for v in out["box"])
    ys, xs = np.nonzero(ink(image))
    assert len(xs) > 20 * scale * scale
    # Nothing beyond the advance box and the face's ascent/descent, give or take anti-aliasing.
    assert xs.min() >= left - 1 and xs.max() + 1 <= right + 1
    assert ys.min() >= top - 1 and ys.max() + 1 <= bottom + 1
    # ... and the ink fills that box: no shift, no flip, no wrong size.
    em = size * scale
    assert xs.min() <= left + 0.15 * em and xs.max() + 1 >= right - 0.15 * em
    baseline = out["baseline"] * scale
    assert ys.min() <= baseline - 0.6 * em  # the capital H
    assert ys.max() + 1 >= baseline + 0.15 * em  # descenders g, q, y


# --- markers -----------------------------------------------------------------------------------


def markers_scene(page, xs, ys, style, one_call, busy=False, clip_circle=None):
    """Markers in one call (one node, stamped from 64 on) or one call per marker (plain drawing).
    The data space maps 1:1 to the page. A busy page also gets a long zigzag line, enough work to
    make a page of 250,000 pixels or more render in bands."""
    marker, diameter, colored, edge = style
    scene = cc.Scene(*page)
    scene.begin_group(1, 0, 0, 1, 0, 0, clip_circle=clip_circle)
    if busy:
        scene.add_path([(300 + 40 * (i % 2), page[1] * i / 1000) for i in range(1001)],
                       stroke_color=GREEN)
    extra = dict(edge_color=(0, 0, 0, 255), edge_width=1.5) if edge else {}
    colors = [((37 * i) % 256, (91 * i) % 256, 200, 255) for i in range(len(xs))]
    calls = [(xs, ys, colors)] if one_call else [
        ([x], [y], [c]) for x, y, c in zip(xs, ys, colors)]
    for call_xs, call_ys, call_colors in calls:
        if colored:
            scene.add_markers_xform_colored(call_xs, call_ys, 1, 0, 1, 0, marker, diameter,
                                            call_colors, **extra)
        else:
            scene.add_markers_xform(call_xs, call_ys, 1, 0, 1, 0, marker, diameter, BLUE, **extra)
    scene.end_group()
    return scene


STYLES = {
    "disc": ("o", 6.0, False, False),
    "edged-squares": ("s", 5.0, False, True),
    "coloured-triangles": ("^", 7.0, True, False),
    "coloured-edged-plus": ("+", 8.0, True, True),
}


def assert_like_plain_drawing(stamped, plain, where=np.s_[...]):
    # A stamp sits within 1/16 pixel of its exact position: edge pixels may differ by a part of
    # their coverage (more where overlapping marks add up), never like a misplaced or lost mark.
    assert np.abs(stamped[where] - plain[where]).max() <= 48


@pytest.mark.parametrize("style", STYLES.values(), ids=STYLES.keys())
@pytest.mark.parametrize("count, clip_circle", [(63, None), (64, None), (300, None),
                                                (300, (60, 40, 30.3))])
def test_many_markers_look_like_their_plain_drawing(style, count, clip_circle):
    rng = np.random.default_rng(count)
    xs = rng.uniform(5, 115, count)  # fractional positions exercise every sub-pixel phase
    ys = rng.uniform(5, 75, count)
    for dpi in (72, 150):
        one_node = render(markers_scene((120, 80), xs, ys, style, True, clip_circle=clip_circle),
                          dpi=dpi)
        one_each = render(markers_scene((120, 80), xs, ys, style, False, clip_circle=clip_circle),
                          dpi=dpi)
        if count < 64:
            assert (one_node == one_each).all()  # both drawn path by path
        elif clip_circle is None:
            assert_like_plain_drawing(one_node, one_each)
        else:
            # Where the clip is partial, a stamp's outline and fill are cut together, while a
            # plain drawing cuts each on its own, so only the pixels clear of the rim compare.
            x, y = pixel_centres(one_node)
            cx, cy, r = (v * dpi / 72 for v in clip_circle)
            assert not ink(one_node[~disc(cx, cy, r)(x, y, 0.75)]).any()
            assert_like_plain_drawing(one_node, one_each, disc(cx, cy, r)(x, y, -1.0))


ALONG = 3.3 + 10.7 * np.arange(64)  # 64 marks, 10.7 apart: next to each other, not stacked
EDGES = {
    # (page, marker positions as (xs, ys), region that must stay empty, busy)
    "right": ((40, 700), (np.full(64, 39.3), ALONG), np.s_[:, :30], False),
    "left": ((40, 700), (np.full(64, 0.6), ALONG), np.s_[:, 10:], False),
    "bottom": ((700, 40), (ALONG, np.full(64, 39.7)), np.s_[:30, :], False),
    "top": ((700, 40), (ALONG, np.full(64, 0.2)), np.s_[10:, :], False),
    # Drawn in 32-row bands: marks straddle the right edge and every band boundary.
    "banded": ((600, 600),
               (np.r_[np.full(56, 598.7), np.tile(ALONG[:54] + 20, 18)],
                np.r_[ALONG[:56], np.repeat(32.0 * np.arange(1, 19) + 0.4, 54)]),
               np.s_[:, :10], True),
}


@pytest.mark.parametrize("edge", EDGES.values(), ids=EDGES.keys())
@pytest.mark.parametrize("style", [STYLES["disc"], STYLES["coloured-edged-plus"]],
                         ids=["disc", "coloured-edged-plus"])
def test_markers_cut_at_the_page_edge_do_not_wrap(edge, style):
    page, (xs, ys), empty, busy = edge
    style = style[:1] + (10.0,) + style[2:]
    stamped = render(markers_scene(page, xs, ys, style, True, busy))
    assert not ink(stamped[empty]).any()
    assert ink(stamped).sum() > 500
    assert_like_plain_drawing(stamped, render(markers_scene(page, xs, ys, style, False, busy)))


@pytest.mark.parametrize("far", [1e12, -1e12, 3e9, -3e9, 2.0**31, -(2.0**31)])
def test_markers_far_off_the_page_draw_nothing(far):
    # Tile positions saturate at the 32-bit range; clipping them must not overflow.
    for xs, ys in (([far] * 64, [20] * 64), ([20] * 64, [far] * 64)):
        scene = cc.Scene(40, 40)
        scene.add_markers_xform_colored(xs, ys, 1, 0, 1, 0, "o", 10, [RED] * 64,
                                        edge_color=(0, 0, 0, 255))
        scene.add_markers_xform(xs, ys, 1, 0, 1, 0, "s", 10, BLUE)
        assert (render(scene) == 255).all()
