import math

import numpy as np
import pytest

import _corvanta_core as cc
from png_helpers import pixels

NAN = math.nan
BLUE = (0, 0, 255, 255)
WHITE = (255, 255, 255, 255)


def render(scene):
    return pixels(scene.to_png(dpi=72))[..., :3].astype(int)


def is_blue(px):
    return px[2] > 200 and px[0] < 60


def is_white(px):
    return (px > 245).all()


def line_scene(xs, ys, **kw):
    # Data x in 0..10 maps to 5..95 points, y = 1 to the row at 20.
    scene = cc.Scene(100, 40)
    scene.add_line_xform(xs, ys, 9, 5, -10, 30, BLUE, stroke_width=4, cap="butt", **kw)
    return render(scene)


def test_line_uses_the_shorter_array_and_breaks_at_missing_points():
    image = line_scene([0, 2, 4, 6, 8], [1, 1, 1])  # ends at x = 4 -> 41 pt
    assert is_blue(image[20, 10]) and is_blue(image[20, 38])
    assert is_white(image[20, 50])
    image = line_scene([0, 2, 4, 6, 8, 10], [1, 1, NAN, 1, 1, 1])
    assert is_blue(image[20, 15]) and is_blue(image[20, 80])
    assert is_white(image[20, 41])  # the gap around the missing point


def test_log_scale_drops_non_positive_x():
    scene = cc.Scene(100, 40)
    # log10 of 1..100 is 0..2 -> 10..90 points; x = 0 and -1 break the line.
    scene.add_line_xform([1, 10, 0, -1, 31.6, 100], [1] * 6, 40, 10, -10, 30, BLUE,
                         stroke_width=4, cap="butt", x_scale="log")
    image = render(scene)
    assert is_blue(image[20, 30]) and is_blue(image[20, 80])
    assert is_white(image[20, 60])


@pytest.mark.parametrize("simplify, threshold", [(True, 0.1), (False, 0.1), (True, NAN)])
def test_simplified_lines_draw_like_the_data(simplify, threshold):
    xs = np.linspace(0, 10, 5001)
    ys = 1 + 0.5 * np.sin(xs * 2)
    image = line_scene(xs, ys, simplify=simplify, simplify_threshold=threshold)
    reference = line_scene(xs, ys, simplify=False)
    if math.isnan(threshold):
        # Only reversals survive: the curve flattens to its first and last point.
        assert not (image == reference).all()
    else:
        assert np.abs(image - reference).max() <= 48


def test_band_fills_between_curves_and_skips_missing_points():
    scene = cc.Scene(100, 40)
    scene.add_band_xform([0, 5, 10], [0, NAN, 0], [2, 2, 2], 9, 5, -10, 30, BLUE)
    image = render(scene)
    assert is_blue(image[20, 50]) and is_blue(image[12, 10])
    for args in (([0], [0], [2]), ([0, 1], [0, 0], [NAN, NAN])):  # too few points: nothing
        scene = cc.Scene(100, 40)
        scene.add_band_xform(*args, 9, 5, -10, 30, BLUE)
        assert (render(scene) > 245).all()


def test_band_swap_axes_puts_the_sequence_on_y():
    scene = cc.Scene(40, 100)
    scene.add_band_xform([0, 10], [0, 0], [2, 2], 10, 5, 9, 5, BLUE, swap_axes=True)
    image = render(scene)
    assert is_blue(image[50, 15]) and is_white(image[50, 35])


def markers_scene(method, marker, paint, **kw):
    scene = cc.Scene(100, 30)
    # Centres at (30.5, 15.5) and (70.5, 15.5): one-point strokes cover whole pixels.
    getattr(scene, method)([1, NAN, 3], [1, 1, 1], 20, 10.5, 0, 15.5, marker, 12, paint, **kw)
    return render(scene)


@pytest.mark.parametrize("marker", ["o", "circle", "s", "D", "^", "v"])
def test_filled_markers_at_mapped_positions(marker):
    image = markers_scene("add_markers_xform", marker, BLUE)
    assert is_blue(image[15, 30]) and is_blue(image[15, 70])
    assert is_white(image[15, 50])


def test_open_markers_stroke_in_the_fill_colour_at_least_one_point_wide():
    image = markers_scene("add_markers_xform", "+", BLUE, edge_width=0.1)
    assert is_blue(image[15, 26]) and is_blue(image[11, 30])
    assert is_white(image[11, 26])  # between the arms
    edged = markers_scene("add_markers_xform", "x", BLUE, edge_color=(255, 0, 0, 255))
    assert tuple(edged[15, 30]) == (255, 0, 0)


def test_coloured_markers_keep_colours_with_their_points():
    colors = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)]
    image = markers_scene("add_markers_xform_colored", "s", colors)
    assert tuple(image[15, 30]) == (255, 0, 0)
    assert tuple(image[15, 70]) == (0, 0, 255)  # the missing point took green with it
    edged = markers_scene("add_markers_xform_colored", "s", colors, edge_color=(0, 0, 0, 255),
                          edge_width=2)
    assert tuple(edged[15, 30]) == (255, 0, 0) and tuple(edged[15, 24]) == (0, 0, 0)


def test_coloured_open_markers_show_their_own_colours():
    colors = [(255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255)]
    image = markers_scene("add_markers_xform_colored", "+", colors, edge_width=2)
    assert tuple(image[15, 26]) == (255, 0, 0) and tuple(image[11, 70]) == (0, 0, 255)
    assert is_white(image[11, 26])
    edged = markers_scene("add_markers_xform_colored", "+", colors, edge_color=(0, 0, 0, 255),
                          edge_width=2)
    assert tuple(edged[15, 26]) == (0, 0, 0) and tuple(edged[11, 70]) == (0, 0, 0)


def test_many_markers_stamped_at_their_colours():
    n = 400
    xs = np.arange(n) % 20 * 5 + 2.5
    ys = np.arange(n) // 20 * 5 + 2.5
    colors = [(i % 256, 0, 255 - i % 256, 255) for i in range(n)]
    scene = cc.Scene(100, 100)
    scene.add_markers_xform_colored(xs, ys, 1, 0, 1, 0, "s", 4, colors)
    image = render(scene)
    for i in (0, 77, 399):
        assert tuple(image[int(ys[i]), int(xs[i])]) == colors[i][:3]


def test_argument_errors_name_the_argument():
    scene = cc.Scene(10, 10)
    with pytest.raises(TypeError, match="^argument 'stroke_color': "):
        scene.add_line_xform([0], [0], 1, 0, 1, 0, "blue")
    with pytest.raises(TypeError, match="^argument 'colors': "):
        scene.add_markers_xform_colored([0], [0], 1, 0, 1, 0, "o", 3, "red")
    with pytest.raises(TypeError):
        scene.add_band_xform([0, 1], [0, 0], [1, 1], 1, 0, 1)  # fill_color missing
    with pytest.raises(ValueError):
        scene.add_markers_xform([0], [0], 1, 0, 1, 0, "o", 3, (1, 2, 3))
