"""Document structure of Scene.to_pdf: page, tags, metadata, resources and errors."""
import threading

import pytest

import _corvanta_core as cc
from pdf_helpers import Objects, check, numbers

RED = (255, 0, 0, 255)


def small_scene(w=120, h=80):
    scene = cc.Scene(w, h)
    scene.add_path([(10, 10), (60, 10), (60, 40)], fill_color=RED, close=True)
    scene.add_text(10, 70, "Label", 12)
    return scene


def test_empty_scene_is_one_blank_page():
    doc = Objects(cc.Scene(300, 200.5).to_pdf())
    assert doc.page["/MediaBox"] == [0, 0, 300, 200.5]
    assert doc.value(doc.catalog["/Pages"])["/Count"] == 1
    assert doc.content().startswith("1 0 0 -1 0 200.5 cm")  # y-down page space


@pytest.mark.parametrize(
    "kwargs, alt, title",
    [
        ({}, None, None),
        ({"alt": "x", "title": "t"}, None, None),  # untagged: both ignored
        ({"tagged": True}, "figure", None),
        ({"tagged": True, "alt": "Sales by région", "title": "Q3 — report"}, "Sales by région",
         "Q3 — report"),
        ({"tagged": True, "title": "a <b> & \x01"}, "figure", "a <b> & \x01"),
    ],
)
def test_tags_and_metadata(kwargs, alt, title):
    doc = Objects(small_scene().to_pdf(**kwargs))
    catalog = doc.catalog
    if alt is None:
        assert not {"/StructTreeRoot", "/MarkInfo", "/Lang", "/Metadata"} & set(catalog)
        assert "/Info" not in doc.trailer
        assert "BDC" not in doc.content()
        return
    assert catalog["/MarkInfo"] == {"/Marked": True}
    assert catalog["/Lang"] == "u:en"
    root = doc.value(catalog["/StructTreeRoot"])
    figure = doc.value(root["/K"])
    assert (figure["/S"], figure["/Alt"], figure["/K"]) == ("/Figure", "u:" + alt, 0)
    assert doc.page["/StructParents"] == 0
    parents = doc.value(root["/ParentTree"])["/Nums"]
    assert parents == [0, [root["/K"]]]
    content = doc.content()
    assert content.count("/Figure <</MCID 0>> BDC") == 1 and content.rstrip().endswith("EMC")

    info = doc.value(doc.trailer["/Info"])
    assert info.get("/Producer") == "u:corvanta"
    assert info.get("/Title") == (None if title is None else "u:" + title)
    assert set(info) <= {"/Producer", "/Title"}
    xmp = doc.data(catalog["/Metadata"]).decode("utf-8")
    assert "<pdf:Producer>corvanta</pdf:Producer>" in xmp
    assert "<rdf:li>en</rdf:li>" in xmp
    if title is None:
        assert "dc:title" not in xmp
    else:
        # Markup escaped and a control character XML cannot carry replaced.
        escaped = title.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        assert escaped.replace("\x01", "\ufffd") in xmp


@pytest.mark.parametrize(
    "size, message",
    [
        ((0, 300), "figure size must be positive, got 0 x 300 pt"),
        ((300.0, -2.5), "figure size must be positive, got 300 x -2.5 pt"),
        ((1e39, 10), "figure size must be positive, got 1e+39 x 10 pt"),
        ((float("nan"), 10), "figure size must be positive, got nan x 10 pt"),
        ((1e-50, 10), "figure size must be positive, got 1e-50 x 10 pt"),  # 0 as a 32-bit float
    ],
)
def test_page_size_errors(size, message):
    with pytest.raises(ValueError) as err:
        cc.Scene(*size).to_pdf(tagged=True)
    assert str(err.value) == message


def test_argument_errors():
    scene = small_scene()
    with pytest.raises(TypeError, match="^argument 'title': "):
        scene.to_pdf(title=3)
    with pytest.raises(TypeError, match="^argument 'tagged': "):
        scene.to_pdf(tagged="yes")
    with pytest.raises(TypeError):
        scene.to_pdf(True, None, None, 200.0, 1)


def test_non_positive_dpi_falls_back():
    scene = cc.Scene(100, 100)
    scene.add_image(bytes(4 * 4 * 4), 4, 4, 0, 0, 100, 100)
    for dpi in (0, -1, float("nan"), float("inf")):
        doc = Objects(scene.to_pdf(dpi=dpi))
        (image,) = [r for r in doc.of_type("/Image", "/Subtype") if "/SMask" in doc.value(r)]
        assert doc.value(image)["/Width"] == 278  # 100 pt at 200 dpi


def test_path_paint_and_stroke_settings():
    scene = cc.Scene(100, 100)
    square = [(10, 10), (50, 10), (50, 50), (10, 50)]
    scene.add_path(square, fill_color=(0, 0, 255, 128), close=True, fill_rule="evenodd")
    scene.add_path(square, stroke_color=(255, 0, 0, 255), stroke_width=2.5, dash=[4, 0.5],
                   cap="square", join="miter")
    scene.add_path(square, fill_color=RED, stroke_color=(0, 0, 0, 51), cap="round",
                   join="bevel", close=True)
    scene.add_path([(0, 0)], fill_color=RED)  # a single point draws nothing
    scene.add_path(square, stroke_color=RED, stroke_width=-1)  # no stroke and no fill: nothing
    content = Objects(scene.to_pdf()).content()
    paints = [line.split()[-1] for line in content.splitlines()
              if line.split() and line.split()[-1] in {"f", "f*", "S", "B", "B*", "n"}]
    assert paints == ["f*", "S", "B"]
    assert "0 0 1 rg" in content and "1 0 0 RG" in content
    assert "2.5 w 2 J 0 j 10 M [4 0.5 ] 0 d" in content
    assert "1 w 1 J 2 j 10 M [] 0 d" in content
    assert "10 10 m\n50 10 l\n" in content  # scene coordinates, page flipped once at the start
    # The half-transparent fill and the stroke at alpha 0.2 each get a graphics state.
    doc = Objects(scene.to_pdf())
    alphas = sorted((doc.value(r)["/ca"], doc.value(r)["/CA"]) for r in doc.of_type("/ExtGState"))
    assert alphas == [(pytest.approx(128 / 255), 1), (1, 0.2)]


def test_quadratic_segments_become_cubics():
    scene = cc.Scene(100, 100)
    scene.begin_group(1, 0, 0, 1, 0, 0, clip_circle=(50, 50, 40))
    scene.add_path([(0, 0), (100, 100)], stroke_color=RED)
    scene.end_group()
    content = Objects(scene.to_pdf()).content()
    assert " c\n" in content and "W n" in content


def test_markers_share_one_form():
    scene = cc.Scene(200, 200)
    xs = [float(i) for i in range(50)]
    scene.add_markers_xform(xs, xs, 3, 10, 3, 10, "s", 6, RED, edge_color=(0, 0, 0, 255))
    doc = Objects(scene.to_pdf())
    forms = doc.of_type("/Form", "/Subtype")
    assert len(forms) == 1
    shape = doc.data(forms[0]).decode()
    assert shape.count(" m\n") == 1 and "1 0 0 rg" in shape and "B" in shape
    content = doc.content()
    assert content.count(" Do") == 50 and content.count("1 0 0 1 10 10 cm") == 1
    x0, y0, x1, y1 = doc.value(forms[0])["/BBox"]
    assert x0 < -3 and y0 < -3 and x1 > 3 and y1 > 3


def test_colored_markers_draw_one_shape_per_colour():
    scene = cc.Scene(200, 200)
    colors = [(i * 40, 0, 255 - i * 40, 255) for i in range(5)]
    scene.add_markers_xform_colored([1, 2, 3, 4, 5], [1, 2, 3, 4, 5], 30, 0, 30, 0, "o", 8,
                                    colors)
    doc = Objects(scene.to_pdf())
    assert not doc.of_type("/Form", "/Subtype")
    content = doc.content()
    fills = [tuple(numbers(line)) for line in content.splitlines() if line.endswith(" rg")]
    assert fills == [pytest.approx((c[0] / 255, 0, c[2] / 255)) for c in colors]


@pytest.mark.parametrize(
    "pixels, rect, dpi, embedded",
    [
        ((4000, 4000), (288, 288), 200, (800, 800)),  # downsampled to the dpi
        ((10, 10), (100, 100), 200, (278, 278)),  # under 72 per inch: upsampled to the dpi
        ((150, 150), (100, 100), 200, (150, 150)),  # enough pixels: kept
        ((1, 1), (100, 100), 200, (1, 1)),  # a single pixel is never resampled
        ((300, 1), (100, 50), 72, (100, 1)),  # each axis decides on its own
        ((20000, 20000), (5000, 5000), 200, (4000, 4000)),  # capped at 16 million pixels
    ],
)
def test_image_resolution(pixels, rect, dpi, embedded):
    w, h = pixels
    scene = cc.Scene(*rect)
    scene.add_image(bytes(w * h * 4), w, h, 0, 0, *rect)
    doc = Objects(scene.to_pdf(dpi=dpi))
    (image,) = [r for r in doc.of_type("/Image", "/Subtype")
                if doc.value(r)["/ColorSpace"] == "/DeviceRGB"]
    assert (doc.value(image)["/Width"], doc.value(image)["/Height"]) == embedded


def test_image_alpha_becomes_soft_mask():
    scene = cc.Scene(100, 100)
    opaque = bytes([10, 20, 30, 255] * 4)
    half = bytes([10, 20, 30, 255, 40, 50, 60, 0] * 2)
    scene.add_image(opaque, 2, 2, 0, 0, 2, 2)  # drawn at 1 pixel per point: kept
    scene.add_image(half, 2, 2, 10, 10, 2, 2)
    scene.add_image(bytes(7), 2, 2, 30, 30, 2, 2)  # a short buffer is invalid: not drawn
    doc = Objects(scene.to_pdf(dpi=72))
    rgb = [r for r in doc.of_type("/Image", "/Subtype")
           if doc.value(r)["/ColorSpace"] == "/DeviceRGB"]
    assert len(rgb) == 2
    masked = [r for r in rgb if "/SMask" in doc.value(r)]
    assert len(masked) == 1
    assert doc.data(masked[0]) == bytes([10, 20, 30, 40, 50, 60] * 2)
    assert doc.data(doc.value(masked[0])["/SMask"]) == bytes([255, 0] * 2)
    assert doc.content().count(" Do Q") == 2


def test_same_scene_renders_concurrently_to_the_same_bytes():
    scene = small_scene()
    expected = scene.to_pdf(tagged=True)
    results = [None] * 4

    def work(i):
        results[i] = scene.to_pdf(tagged=True)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert results == [expected] * 4
    check(expected)
