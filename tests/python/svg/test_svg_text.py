"""How text reaches an SVG viewer: per-cluster chunks in logical order with the shaping direction,
outlines where a viewer could not reproduce the glyph, text as outlines, subset web fonts."""
import io
import json

import pytest
from fontTools.ttLib import TTFont

from svg_helpers import SVG, XLINK_HREF, find_all, font_faces, parse

# Runs in an interpreter whose only host font is the DejaVu Sans fixture; prints the documents.
DOCUMENTS = """
cc.set_sans_serif(["DejaVu Sans"])
out = {}
for key, text in STRINGS.items():
    s = cc.Scene(300, 40)
    s.add_text(10, 20, text, 12)
    out[key] = [s.to_svg(), s.to_svg(text_as_paths=True), s.to_svg(subset_fonts=True)]
m = cc.Scene(300, 60)
m.add_math(10, 40, r"$\\frac{a}{b} = \\sum_i x_i$", 12)
out["math"] = [m.to_svg(), m.to_svg(text_as_paths=True), m.to_svg(subset_fonts=True)]
print(json.dumps(out))
"""
STRINGS = {
    "ligature": "difficult office",
    "marks": "e\u0301te\u0301",
    "arabic": "\u0645\u0631\u062d\u0628\u0627 \u0627\u0644\u0639\u0631\u0628\u064a\u0629",
    "hebrew": "\u05e9\u05dc\u05d5\u05dd",
    "emoji": "ok \U0001F600!",
    "missing": "a\u65e5b",
    "mixed": "abc \u0645\u0631\u062d\u0628\u0627 (1)",
}


@pytest.fixture(scope="module")
def documents(tmp_path_factory):
    import fontenv
    code = f"STRINGS = json.loads({json.dumps(STRINGS)!r})\n" + DOCUMENTS
    return fontenv.run_isolated(tmp_path_factory.mktemp("svgtext"), code, ["DejaVuSans"])


def chunks(document):
    (text,) = [t for t in find_all(parse(document), "text")]
    return text, [(c.text, float(c.get("x")), c.get("fill-opacity")) for c in text]


@pytest.mark.parametrize("key, expected", [
    ("ligature", ["d", "i", "ffi", "c", "u", "l", "t", " ", "o", "ffi", "c", "e"]),
    ("marks", ["e\u0301", "t", "e\u0301"]),
    # Joined letters share a chunk; the space between the words starts one.
    ("arabic", ["\u0645\u0631\u062d\u0628\u0627", " ",
                "\u0627\u0644\u0639\u0631\u0628\u064a\u0629"]),
    ("hebrew", list("\u05e9\u05dc\u05d5\u05dd")),
    ("emoji", ["o", "k", " ", "\U0001F600", "!"]),
])
def test_chunks_are_clusters_in_logical_order(documents, key, expected):
    text, found = chunks(documents[key][0])
    assert [c[0] for c in found] == expected
    assert "".join(text.itertext()) == STRINGS[key]
    rtl = key in ("arabic", "hebrew")
    assert text.get("direction") == ("rtl" if rtl else "ltr")
    assert text.get("unicode-bidi") == "bidi-override"
    xs = [c[1] for c in found]
    # Left to right the chunks start further right each time; right to left each chunk's start
    # (its right edge) lies further left.
    assert xs == (sorted(xs, reverse=True) if rtl else sorted(xs))
    assert all(c[2] is None for c in found)
    assert not find_all(parse(documents[key][0]), "use")


def test_mixed_directions_split_by_direction_and_keep_logical_order(documents):
    texts = find_all(parse(documents["mixed"][0]), "text")
    assert "".join("".join(t.itertext()) for t in texts) == STRINGS["mixed"]
    # Latin left to right, the Arabic word and what follows it inside its run right to left; each
    # bracket goes the way the page drew it (the closing one ends the left-to-right paragraph).
    assert [t.get("direction") for t in texts] == ["ltr", "rtl", "ltr"]
    assert ["".join(t.itertext()) for t in texts] == [
        "abc ", "\u0645\u0631\u062d\u0628\u0627 (1", ")"]


def test_glyphs_a_viewer_cannot_reproduce_are_outlines_under_transparent_text(documents):
    root = parse(documents["missing"][0])
    text, found = chunks(documents["missing"][0])
    assert [(c[0], c[2]) for c in found] == [("a", None), ("\u65e5", "0"), ("b", None)]
    (use,) = find_all(root, "use")  # the .notdef box, where the page draws it
    assert use.get(XLINK_HREF) == "#g0_0"
    assert use.get("transform").startswith(f"translate({found[1][1]:.3f} 20.000) scale(")


@pytest.mark.parametrize("key", list(STRINGS) + ["math"])
def test_text_as_paths_has_no_text_and_defines_each_glyph_once(documents, key):
    root = parse(documents[key][1])
    assert not find_all(root, "text") and not font_faces(root)
    uses = find_all(root, "use")
    assert uses
    ids = [p.get("id") for p in find_all(root, "path") if p.get("id")]
    assert len(ids) == len(set(ids))
    assert {u.get(XLINK_HREF)[1:] for u in uses} == set(ids)


@pytest.mark.parametrize("key", ["ligature", "arabic", "emoji"])
def test_subset_faces_keep_the_characters_and_the_shaping_tables(documents, key):
    whole = font_faces(parse(documents[key][0]))
    subset = font_faces(parse(documents[key][2]))
    assert list(subset) == list(whole)
    data = next(iter(subset.values()))
    assert len(data) < len(next(iter(whole.values()))) / 10
    font = TTFont(io.BytesIO(data))
    cmap = font.getBestCmap()
    assert {ord(c) for c in STRINGS[key] if not c.isspace()} <= set(cmap)
    assert "GSUB" in font
    if key == "ligature":
        # The ffi ligature the page drew survives, reachable from f, f, i through GSUB.
        assert len(font.getGlyphOrder()) > len(set(STRINGS[key].replace(" ", ""))) + 1
