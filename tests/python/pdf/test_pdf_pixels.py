"""What the PDF shows: searchable text in embedded subsets, and pixels that match to_png."""
import base64
import io

import numpy as np
import pytest
from PIL import Image

import _corvanta_core as cc
from pdf_helpers import Objects, raster, text

BLACK, RED, BLUE = (0, 0, 0, 255), (255, 0, 0, 255), (0, 0, 255, 255)


def png_rgb(scene, dpi):
    return np.asarray(Image.open(io.BytesIO(scene.to_png(dpi=dpi))).convert("RGB"))


def test_text_is_searchable_in_one_subset_per_face(isolated):
    # Without host fonts every glyph comes from the built-in Liberation Sans faces.
    pdf = base64.b64decode(isolated("""
        import base64
        scene = cc.Scene(300, 100)
        scene.add_text(10, 30, "Größe 10 µm", 14)
        scene.add_text(10, 60, "office affine", 14)  # ligatures map back to their letters
        scene.add_text(10, 90, "Bold", 14, font="bold")
        print(json.dumps(base64.b64encode(scene.to_pdf()).decode()))
    """))
    words = text(pdf).split()
    assert words == ["Größe", "10", "µm", "office", "affine", "Bold"]
    doc = Objects(pdf)
    fonts = doc.of_type("/Type0", "/Subtype")
    assert len(fonts) == 2  # the two regular nodes share one face
    for ref in fonts:
        font = doc.value(ref)
        assert font["/Encoding"] == "/Identity-H" and "/ToUnicode" in font
        (cid_ref,) = font["/DescendantFonts"]
        cid = doc.value(cid_ref)
        assert cid["/BaseFont"] == font["/BaseFont"] and font["/BaseFont"][7] == "+"
        assert cid["/CIDToGIDMap"] == "/Identity" and cid["/W"]
        program = doc.value(cid["/FontDescriptor"])["/FontFile2"]
        # A subset: far smaller than a whole face with thousands of glyphs.
        assert 0 < len(doc.data(program)) < 60_000
        assert doc.value(program)["/Length1"] == len(doc.data(program))


def test_tagged_text_survives_copying():
    scene = cc.Scene(200, 50)
    scene.add_text(10, 30, "x = 3.5 (±0.1)", 12)
    assert text(scene.to_pdf(tagged=True, alt="A figure")).strip() == "x = 3.5 (±0.1)"


def pixel_scene():
    scene = cc.Scene(160, 120)
    scene.add_path([(0, 0), (160, 0), (160, 120), (0, 120)], fill_color=(255, 255, 255, 255),
                   close=True)
    scene.add_path([(5, 5), (75, 5), (75, 55), (5, 55)], fill_color=(0, 160, 0, 255), close=True,
                   stroke_color=BLACK, stroke_width=3, join="miter")
    # Clipped to a circle and translated: only the disc of the big square shows.
    scene.begin_group(1, 0, 0, 1, 80, 0, clip_circle=(40, 30, 20))
    scene.add_path([(0, 0), (80, 0), (80, 60), (0, 60)], fill_color=BLUE, close=True)
    scene.end_group()
    scene.add_text(8, 80, "Axis 1.5", 16, color=(80, 0, 80, 255))
    gradient = bytes(v for x in range(8) for v in (x * 32, 0, 255 - x * 32, 255)) * 4
    scene.add_image(gradient, 8, 4, 90, 70, 64, 32)
    scene.add_markers_xform([0.0, 1.0, 2.0], [0.0, 0.0, 0.0], 20, 10, 0, 112, "^", 8, RED)
    return scene


def test_pixels_match_png():
    scene = pixel_scene()
    pdf, png = raster(scene.to_pdf(), 144), png_rgb(scene, 144)
    assert pdf.shape == png.shape
    diff = np.abs(pdf.astype(int) - png.astype(int))
    assert diff.mean() < 2.0
    assert (diff.max(axis=2) > 64).mean() < 0.01  # only anti-aliased edges differ
    for x, y in [(40, 30), (120, 30), (84, 6), (98, 80), (150, 100), (30, 112)]:
        assert np.abs(pdf[y * 2, x * 2].astype(int) - png[y * 2, x * 2]).max() <= 24, (x, y)


@pytest.mark.parametrize(
    "opacity, overlap, single",
    [
        # One transparent layer: where the children overlap, the top one hides the other.
        (0.5, (255, 128, 128), (255, 128, 128)),
        (0.0, (255, 255, 255), (255, 255, 255)),  # invisible
        (-0.5, (255, 0, 0), (0, 0, 255)),  # drawn as it is, fully opaque
    ],
)
def test_group_opacity(opacity, overlap, single):
    scene = cc.Scene(60, 30)
    scene.begin_group(1, 0, 0, 1, 0, 0, opacity=opacity)
    scene.add_path([(0, 0), (40, 0), (40, 30), (0, 30)], fill_color=BLUE, close=True)
    scene.add_path([(20, 0), (60, 0), (60, 30), (20, 30)], fill_color=RED, close=True)
    scene.end_group()
    image = raster(scene.to_pdf(), 72).astype(int)
    assert np.abs(image[15, 30] - overlap).max() <= 2
    assert np.abs(image[15, 50] - overlap).max() <= 2
    if opacity >= 0:
        # Blue shows through only where nothing covers it.
        expected = (128, 128, 255) if opacity > 0 else (255, 255, 255)
        assert np.abs(image[15, 10] - expected).max() <= 2
    else:
        assert np.abs(image[15, 10] - single).max() <= 2


def half_fill(scene):
    scene.add_path([(0, 0), (20, 0), (20, 20), (0, 20)], fill_color=(255, 0, 0, 128), close=True)


def half_text(scene):
    scene.add_text(0, 15, "Ag", 14, color=(255, 0, 0, 128))


def half_fill_in_clip(scene):
    scene.begin_group(1, 0, 0, 1, 0, 0, clip_circle=(40, 20, 40))
    half_fill(scene)
    return 1  # the probes are drawn inside the group


def half_edged_markers(scene):
    scene.add_markers_xform([0.0], [0.0], 1, 0, 1, 0, "s", 10, (0, 255, 0, 128),
                            edge_color=(255, 0, 0, 128), edge_width=2)


@pytest.mark.parametrize("before", [half_fill, half_text, half_fill_in_clip, half_edged_markers])
def test_translucent_drawing_does_not_leak_into_later_nodes(before):
    # An opaque image and an opaque marker after something translucent keep their full colour.
    scene = cc.Scene(80, 40)
    open_groups = before(scene) or 0
    scene.add_image(bytes([0, 0, 255, 255] * 4), 2, 2, 40, 0, 80, 20)
    scene.add_markers_xform([60.0], [30.0], 1, 0, 1, 0, "s", 12, (0, 128, 0, 255))
    for _ in range(open_groups):
        scene.end_group()
    image = raster(scene.to_pdf(), 72).astype(int)
    assert np.abs(image[10, 60] - (0, 0, 255)).max() <= 2
    assert np.abs(image[30, 60] - (0, 128, 0)).max() <= 2
    doc = Objects(scene.to_pdf())
    for ref in doc.of_type("/ExtGState"):
        state = doc.value(ref)
        assert 0 <= state["/ca"] <= 1 and 0 <= state["/CA"] <= 1, state


# Right-to-left scripts (drawn in reverse, with ligatures and marks), mixed with numbers and Latin,
# ligatures, combining marks, and characters no face has, which share the .notdef glyph.
EXTRACTED = ["مرحبا", "العربية", "سلام", "שלום עולם", "שָׁנָה", "مرحبا 123", "שלום 42 עולם",
             "Hello שלום world 42", "x = 12.5% and مرحبا here", "difficult office",
             "e\u0301te\u0301", "a\u0308\u0323b", "日本語", "x日y本z"]


def test_text_extracts_in_logical_order(isolated):
    pdfs = isolated(f"""
        import base64
        cc.set_sans_serif(["DejaVu Sans"])
        out = []
        for s in {EXTRACTED!r}:
            scene = cc.Scene(300, 40)
            scene.add_text(10, 30, s, 14)
            out.append(base64.b64encode(scene.to_pdf()).decode())
        print(json.dumps(out))
    """, fonts=["DejaVuSans"])
    # pdftotext marks direction changes with embedding controls of its own, and places the spaces
    # around them by its own measure: the characters and their order are what must hold.
    def letters(s):
        return "".join(c for c in s if not c.isspace() and c not in "\u202a\u202b\u202c")

    found = [letters(text(base64.b64decode(pdf))) for pdf in pdfs]
    assert found == [letters(s) for s in EXTRACTED]


def test_missing_characters_draw_the_same_boxes(isolated):
    pdf, png = isolated("""
        import base64
        scene = cc.Scene(120, 40)
        scene.add_text(10, 30, "日本語", 20)
        print(json.dumps([base64.b64encode(scene.to_pdf()).decode(),
                          base64.b64encode(scene.to_png(dpi=144)).decode()]))
    """)
    pdf, png = raster(base64.b64decode(pdf), 144), Image.open(io.BytesIO(base64.b64decode(png)))
    png = np.asarray(png.convert("RGB"))
    ink_pdf, ink_png = pdf.min(axis=2) < 128, png.min(axis=2) < 128
    assert ink_png.sum() > 200
    assert (ink_pdf != ink_png).sum() < 0.1 * ink_png.sum()
