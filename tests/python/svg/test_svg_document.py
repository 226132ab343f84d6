import threading

import numpy as np
import pytest

import _corvanta_core as cc
from svg_helpers import SVG, XLINK_HREF, embedded_pixels, find_all, font_faces, parse

RED = (255, 0, 0, 255)
SQUARE = [(10, 10), (30, 10), (30, 20), (10, 20)]


def test_empty_page_is_exactly_the_root():
    assert cc.Scene(640, 480).to_svg() == (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
        'width="640pt" height="480pt" viewBox="0 0 640 480">\n</svg>\n'
    )


@pytest.mark.parametrize(
    "size, attrs",
    [((432.5, 0.1), ("432.5pt", "0.1pt", "0 0 432.5 0.1")),
     ((0, 480), ("0pt", "480pt", "0 0 0 480")),
     ((1e-7, 1e20),
      ("0.0000001pt", "100000000000000000000pt", "0 0 0.0000001 100000000000000000000"))],
)
def test_page_size_in_shortest_form(size, attrs):
    root = parse(cc.Scene(*size).to_svg())
    assert (root.get("width"), root.get("height"), root.get("viewBox")) == attrs


def test_paths_carry_their_style():
    scene = cc.Scene(40, 30)
    scene.add_path(SQUARE, fill_color=(255, 0, 0, 128), close=True, fill_rule="evenodd")
    scene.add_path([(0, 0), (10, 0)], stroke_color=(31, 119, 180, 255), stroke_width=1.5,
                   dash=[3, 1.25], cap="square", join="bevel")
    scene.add_path([(0, 0), (0.0004, -0.5)], stroke_color=(0, 0, 0, 255))
    filled, dashed, plain = find_all(parse(scene.to_svg()), "path")
    assert filled.attrib == {
        "d": "M10.000 10.000 L30.000 10.000 L30.000 20.000 L10.000 20.000 Z",
        "fill": "#ff0000", "fill-opacity": "0.502", "fill-rule": "evenodd", "stroke": "none",
    }
    assert dashed.attrib == {
        "d": "M0.000 0.000 L10.000 0.000", "fill": "none", "stroke": "#1f77b4",
        "stroke-width": "1.500", "stroke-linecap": "square", "stroke-linejoin": "bevel",
        "stroke-dasharray": "3.000,1.250",
    }
    assert plain.get("d") == "M0.000 0.000 L0.000 -0.500"
    assert "stroke-linecap" not in plain.attrib  # butt is the default
    assert plain.get("stroke-linejoin") == "round"


def test_groups_transform_clip_and_opacity():
    scene = cc.Scene(100, 100)
    scene.begin_group(2, 0, 0, 2, 5, 6, clip=(0, 0, 10, 10), opacity=0.5)
    scene.begin_group(1, 0, 0, 1, 0, 0, clip_circle=(5, 5, 2))
    scene.add_path(SQUARE, fill_color=RED, close=True)
    scene.end_group()
    scene.end_group()
    scene.begin_group(1, 0, 0, 1, 0, 0)
    scene.end_group()
    scene.begin_group(1, 0, 0, 1, 0, 0, clip=(1, 1, 2, 2))  # still open: not written
    scene.add_path(SQUARE, fill_color=RED)
    root = parse(scene.to_svg())
    outer, inner, empty = find_all(root, "g")
    assert outer.attrib == {"transform": "matrix(2.000,0.000,0.000,2.000,5.000,6.000)",
                            "opacity": "0.500", "clip-path": "url(#clip0)"}
    assert inner.attrib == {"clip-path": "url(#clip1)"}
    assert list(inner) == [inner.find(SVG + "path")]
    assert empty.attrib == {} and len(empty) == 0
    clips = find_all(root, "clipPath")
    assert [c.get("id") for c in clips] == ["clip0", "clip1"]
    assert all(c.get("clipPathUnits") == "userSpaceOnUse" for c in clips)
    assert clips[0][0].get("d") == "M0.000 0.000 L10.000 0.000 L10.000 10.000 L0.000 10.000 Z"
    assert clips[1][0].get("d").count("C") >= 4  # the circle is drawn with cubic arcs
    assert len(find_all(root, "path")) == 3  # two clip paths and the square


def test_markers_defined_once_and_instanced():
    scene = cc.Scene(100, 100)
    xs = np.arange(5.0)
    scene.add_markers_xform(xs, xs, 10, 0, 10, 0, "s", 4, (0, 0, 255, 255),
                            edge_color=(0, 0, 0, 128), edge_width=0.5)
    scene.add_markers_xform(xs[:0], xs[:0], 1, 0, 1, 0, "o", 4, RED)  # no positions: nothing
    colors = [(255, 0, 0, 255), (0, 255, 0, 77), (0, 0, 255, 255)]
    scene.add_markers_xform_colored(xs[:3], xs[:3], 1, 0, 1, 0, "o", 4, colors)
    root = parse(scene.to_svg())
    shapes = root.find(SVG + "defs").findall(SVG + "path")
    assert [s.get("id") for s in shapes] == ["m0", "m1"]
    plain, colored = root.findall(SVG + "g")
    assert plain.attrib == {"fill": "#0000ff", "stroke": "#000000", "stroke-width": "0.500",
                            "stroke-opacity": "0.502", "stroke-linecap": "round",
                            "stroke-linejoin": "round"}
    uses = plain.findall(SVG + "use")
    assert [(u.get(XLINK_HREF), u.get("x"), u.get("y")) for u in uses] == [
        ("#m0", f"{10 * i}.000", f"{10 * i}.000") for i in range(5)
    ]
    fills = [(u.get("fill"), u.get("fill-opacity")) for u in colored.findall(SVG + "use")]
    assert fills == [("#ff0000", None), ("#00ff00", "0.302"), ("#0000ff", None)]


def test_text_runs_with_embedded_faces():
    scene = cc.Scene(200, 50)
    scene.add_text(10, 20, 'a<b & "c" \'d\'', 12, (0, 0, 0, 255))
    scene.add_text(10, 40, "same face", 10.5, (16, 32, 48, 128))
    scene.add_text(100, 40, "bold", 0.1, font="bold")
    scene.add_text(100, 20, "", 12)  # no glyphs: no <text>
    root = parse(scene.to_svg())
    faces = font_faces(root)
    assert list(faces) == ["CorvantaFont0", "CorvantaFont1"]
    assert faces["CorvantaFont0"] != faces["CorvantaFont1"]
    assert faces["CorvantaFont0"] == cc.body_font_bytes()  # the whole file, not a subset
    assert faces["CorvantaFont1"][:4] in (b"\x00\x01\x00\x00", b"OTTO", b"true")
    texts = find_all(root, "text")
    assert ["".join(t.itertext()) for t in texts] == ['a<b & "c" \'d\'', "same face", "bold"]
    first, second, bold = texts
    assert first.get("font-family") == second.get("font-family") == "'CorvantaFont0', sans-serif"
    assert bold.get("font-family") == "'CorvantaFont1', sans-serif"
    assert [t.get("font-size") for t in texts] == ["12", "10.5", "0.1"]
    assert second.get("fill") == "#102030" and second.get("opacity") == "0.502"
    assert "opacity" not in first.attrib
    assert first.get("{http://www.w3.org/XML/1998/namespace}space") == "preserve"
    # One positioned chunk per character here (no ligatures in this face for these letters).
    chunks = first.findall(SVG + "tspan")
    assert [c.text for c in chunks] == list('a<b & "c" \'d\'')
    xs = [float(c.get("x")) for c in chunks]
    assert xs[0] == pytest.approx(10, abs=1) and xs == sorted(xs)
    assert {c.get("y") for c in chunks} == {"20.000"}


def test_text_content_always_parses():
    scene = cc.Scene(100, 20)
    scene.add_text(0, 10, "a\x00b\x0bc\ufffe\uffff\t<", 10)
    (text,) = find_all(parse(scene.to_svg()), "text")
    assert "".join(text.itertext()) == "a\ufffdb\ufffdc\ufffd\ufffd\t<"


def heat_lut():
    lut = bytearray()
    for i in range(256):
        lut += bytes((i, 0, 255 - i, 255))
    return bytes(lut)


@pytest.mark.parametrize(
    "pixels, rect, dpi, embedded",
    [((10, 10), (0, 0, 300, 300), 200, (833, 833)),
     ((2000, 2000), (0, 0, 100, 100), 72, (100, 100)),
     ((4000, 4000), (0, 0, 4000, 4000), 200, (4000, 4000)),
     ((10, 10), (0, 0, 300, 300), float("nan"), (833, 833)),
     ((3, 2), (5, 5, 0, 40), 200, (3, 2))],
)
def test_embedded_image_resolution(pixels, rect, dpi, embedded):
    w, h = pixels
    scene = cc.Scene(100, 100)
    values = np.linspace(0, 1, w * h)
    scene.add_colormapped_image(values, w, h, 0.0, 1.0, heat_lut(), True, *rect)
    (image,) = find_all(parse(scene.to_svg(dpi=dpi)), "image")
    assert (image.get("x"), image.get("y")) == (f"{rect[0]}.000", f"{rect[1]}.000")
    assert (image.get("width"), image.get("height")) == (f"{rect[2]}.000", f"{rect[3]}.000")
    assert image.get("preserveAspectRatio") == "none"
    decoded = embedded_pixels(image)
    assert decoded.shape[:2] == (embedded[1], embedded[0])
    # Resampled in value space: every pixel is still an entry of the table.
    red, blue = decoded[..., 0].astype(int), decoded[..., 2].astype(int)
    assert (red + blue == 255).all() and (decoded[..., 1] == 0).all()


def test_image_under_group_scale_gets_more_pixels():
    scene = cc.Scene(100, 100)
    scene.begin_group(4, 0, 0, 0.5, 0, 0)
    scene.add_image(bytes([0, 128, 255, 255]) * 4, 2, 2, 0, 0, 18, 72)
    scene.end_group()
    (image,) = find_all(parse(scene.to_svg(dpi=72)), "image")
    decoded = embedded_pixels(image)
    assert decoded.shape == (36, 72, 4)
    assert (decoded == (0, 128, 255, 255)).all()


def test_invalid_image_raises_internal_failure():
    scene = cc.Scene(10, 10)
    scene.add_image(bytes(15), 2, 2, 0, 0, 10, 10)
    with pytest.raises(BaseException) as caught:
        scene.to_svg()
    assert type(caught.value).__name__ == "InternalFailure"
    assert not isinstance(caught.value, Exception)
    scene.add_path(SQUARE, fill_color=RED)  # access was released


def test_argument_errors():
    scene = cc.Scene(10, 10)
    with pytest.raises(TypeError, match="^argument 'dpi': "):
        scene.to_svg(dpi="high")
    with pytest.raises(TypeError):
        scene.to_svg(72, 1)


def test_threads_write_one_scene_at_once():
    scene = cc.Scene(100, 100)
    xs = np.linspace(0, 100, 20000)
    scene.add_markers_xform(xs, np.sin(xs) * 40 + 50, 1, 0, 1, 0, "o", 3, RED)
    scene.add_image(bytes(range(256)) * 64, 64, 64, 0, 0, 100, 100)
    expected = scene.to_svg()
    results = [None] * 4

    def write(i):
        results[i] = scene.to_svg()

    threads = [threading.Thread(target=write, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4
