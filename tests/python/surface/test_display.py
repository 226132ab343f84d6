"""Raw pixels, the repr, the size properties and notebook display of a Scene."""
import io
import sys
from pathlib import Path

import numpy as np
import pytest
from PIL import Image

import _corvanta_core as core

EXAMPLES = Path(__file__).resolve().parents[3] / "examples"
sys.path.insert(0, str(EXAMPLES))
import gallery  # noqa: E402


def decoded(png):
    image = Image.open(io.BytesIO(png))
    return image.size, image.convert("RGBA").tobytes()


@pytest.mark.parametrize("name, build", [(n, b) for n, b, _, _ in gallery.FIGURES])
def test_to_rgba_is_exactly_what_to_png_encodes(name, build):
    scene = build()
    for dpi, transparent in ((36.0, False), (50.0, True)):
        width, height, rgba = scene.to_rgba(dpi=dpi, transparent=transparent)
        assert ((width, height), rgba) == decoded(scene.to_png(dpi=dpi, transparent=transparent))


def test_to_rgba_rows_run_top_down_in_straight_alpha():
    scene = core.Scene(4, 4)
    scene.add_path([(0, 0), (4, 0), (4, 1), (0, 1)], fill_color=(255, 0, 0, 128), close=True)
    width, height, rgba = scene.to_rgba(dpi=72, transparent=True)
    pixels = np.frombuffer(rgba, np.uint8).reshape(height, width, 4)
    assert (width, height) == (4, 4)
    assert pixels[0].tolist() == [[255, 0, 0, 128]] * 4  # not premultiplied
    assert pixels[3].tolist() == [[0, 0, 0, 0]] * 4
    assert scene.to_rgba(dpi=float("nan"))[:2] == (4, 4)  # 72 dpi when dpi is unusable


def test_to_rgba_refuses_what_to_png_refuses_and_keeps_the_scene():
    scene = core.Scene(100, 100)
    with pytest.raises(ValueError) as png_error:
        scene.to_png(dpi=72 * 400)
    with pytest.raises(ValueError) as rgba_error:
        scene.to_rgba(dpi=72 * 400)
    assert str(rgba_error.value) == str(png_error.value)
    assert "reduce the figure size or the dpi" in str(rgba_error.value)
    with pytest.raises(TypeError, match="argument 'transparent'"):
        scene.to_rgba(transparent=1)
    assert repr(scene) == "<Scene 100 x 100 pt, 0 nodes, 0 open groups>"


def build_nested():
    scene = core.Scene(460.8, 345.6)
    scene.add_path([(0, 0), (1, 1)], stroke_color=(0, 0, 0, 255))
    scene.begin_group(1, 0, 0, 1, 0, 0)
    scene.add_path([(0, 0), (1, 1)], stroke_color=(0, 0, 0, 255))
    scene.begin_group(1, 0, 0, 1, 0, 0)
    scene.add_path([(0, 0), (1, 1)], stroke_color=(0, 0, 0, 255))
    scene.end_group()  # the inner group becomes a node of the outer, still open one
    return scene


@pytest.mark.parametrize("build, text", [
    (lambda: core.Scene(460.8, 345.6), "<Scene 460.8 x 345.6 pt, 0 nodes, 0 open groups>"),
    (build_nested, "<Scene 460.8 x 345.6 pt, 4 nodes, 1 open group>"),
    (lambda: core.Scene(1e-7, float("nan")), "<Scene 1e-07 x nan pt, 0 nodes, 0 open groups>"),
])
def test_repr_counts_nodes_at_every_depth_and_open_groups(build, text):
    assert repr(build()) == text


def test_repr_of_deeply_nested_groups():
    # As deep as the scene accepts: the count must not recurse.
    scene = core.Scene(10, 10)
    for _ in range(1000):
        scene.begin_group(1, 0, 0, 1, 0, 0)
    assert repr(scene) == "<Scene 10 x 10 pt, 0 nodes, 1000 open groups>"
    for _ in range(1000):
        scene.end_group()
    assert repr(scene) == "<Scene 10 x 10 pt, 1000 nodes, 0 open groups>"


def test_width_and_height_are_read_only():
    scene = core.Scene(200.5, 100)
    assert (scene.width, scene.height) == (200.5, 100.0)
    for name in ("width", "height"):
        with pytest.raises(AttributeError):
            setattr(scene, name, 1.0)
    assert (scene.width, scene.height) == (200.5, 100.0)


def test_ipython_shows_a_scene_as_png_by_default():
    formatters = pytest.importorskip("IPython.core.formatters")
    scene = core.Scene(144, 72)
    scene.add_path([(0, 0), (144, 72)], stroke_color=(255, 0, 0, 255), stroke_width=4)
    data, metadata = formatters.DisplayFormatter().format(scene)
    assert set(data) == {"image/png", "text/plain"}
    assert data["text/plain"] == "<Scene 144 x 72 pt, 1 node, 0 open groups>"
    # 144 dpi pixels, shown at the page's size in CSS pixels (96 per inch).
    assert decoded(data["image/png"])[0] == (288, 144)
    assert metadata["image/png"] == {"width": 192, "height": 96}

    data, _ = formatters.DisplayFormatter().format(scene, include={"image/svg+xml"})
    assert set(data) == {"image/svg+xml"} and data["image/svg+xml"].lstrip().startswith("<")
    data, _ = formatters.DisplayFormatter().format(scene, exclude={"image/png"})
    assert set(data) == {"text/plain"}
    png, size = scene._repr_png_()
    assert decoded(png) == decoded(scene.to_png(dpi=144))
    assert size == {"width": 192, "height": 96}
