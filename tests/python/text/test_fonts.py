import os
import shutil
import subprocess
from pathlib import Path

import pytest

from fontenv import FIXTURE_FONTS, LIBERATION_REGULAR, require

DEFAULT_LIST = ["Arial", "Helvetica", "Liberation Sans"]
BUILTIN_VARIANTS = [
    ["body", "LiberationSans-Regular"],
    ["body-bold", "LiberationSans-Bold"],
    ["body-italic", "LiberationSans-Italic"],
    ["body-bolditalic", "LiberationSans-BoldItalic"],
]


def test_fontless_host_uses_builtin_liberation_sans(isolated):
    got = isolated("""
        data = cc.body_font_bytes()
        print(json.dumps([cc.resolved_font_name(), cc.resolved_font_variants(), cc.get_sans_serif(),
                          cc.get_mathtext_fontset(), data.hex()]))
    """)
    name, variants, families, fontset, data = got
    assert name == "Liberation Sans"
    assert variants == BUILTIN_VARIANTS
    assert families == DEFAULT_LIST
    assert fontset == "sans"
    data = bytes.fromhex(data)
    assert data[:4] == b"\x00\x01\x00\x00"
    # The built-in face is Debian's Liberation Sans Regular, whole.
    assert data == Path(require(LIBERATION_REGULAR)).read_bytes()


def test_configured_list_applies_at_once_and_an_empty_list_restores_the_default(isolated):
    got = isolated("""
        out = [cc.resolved_font_name()]
        cc.set_sans_serif(["No Such Family"])
        out += [cc.get_sans_serif(), cc.resolved_font_name(), cc.resolved_font_variants()]
        cc.set_sans_serif(("DejaVu Serif",))
        out.append(cc.resolved_font_name())
        cc.set_sans_serif([])
        out += [cc.get_sans_serif(), cc.resolved_font_name()]
        print(json.dumps(out))
    """, fonts=["DejaVuSerif"])
    assert got == [
        "Liberation Sans",
        ["No Such Family"], "Liberation Sans", BUILTIN_VARIANTS,
        "DejaVu Serif",
        DEFAULT_LIST, "Liberation Sans",
    ]


def test_host_family_without_italic_answers_with_its_upright_faces(isolated):
    got = isolated("""
        cc.set_sans_serif(["dejavu serif", "DejaVu Serif", "Arial"])
        print(json.dumps([cc.resolved_font_name(), cc.resolved_font_variants(),
                          cc.body_font_bytes().hex()]))
    """, fonts=["DejaVuSerif", "DejaVuSerif-Bold"])
    name, variants, data = got
    # The family name matches byte for byte: the lower-case spelling is skipped.
    assert name == "DejaVu Serif"
    assert variants == [
        ["body", "DejaVuSerif"],
        ["body-bold", "DejaVuSerif-Bold"],
        ["body-italic", "DejaVuSerif"],
        ["body-bolditalic", "DejaVuSerif-Bold"],
    ]
    assert bytes.fromhex(data) == Path(FIXTURE_FONTS["DejaVuSerif"]).read_bytes()


def test_set_sans_serif_refuses_non_lists_and_changes_nothing(isolated):
    got = isolated("""
        cc.set_sans_serif(["Keep"])
        out = []
        for bad in ["Arial", ["Arial", 3], None, 5]:
            try:
                cc.set_sans_serif(bad)
            except TypeError as e:
                out.append(str(e))
        out.append(cc.get_sans_serif())
        print(json.dumps(out))
    """)
    *errors, families = got
    assert len(errors) == 4
    assert all(e.startswith("argument 'families': ") for e in errors)
    assert "'int' object is not an instance of 'str'" in errors[1]
    assert errors[2] == "argument 'families': 'None' is not an instance of 'Sequence'"
    assert families == ["Keep"]


@pytest.mark.parametrize(
    "name, quoted",
    [
        ("SANS", '"SANS"'),
        ("Stix", '"Stix"'),
        ("", '""'),
        ('a"b\\c', '"a\\"b\\\\c"'),
        ("x\n\t\x01\x7f", '"x\\n\\t\\u{01}\\u{7f}"'),
    ],
)
def test_unknown_math_fontset_is_refused_with_the_name_quoted(isolated, name, quoted):
    got = isolated(f"""
        cc.set_mathtext_fontset("stix")
        try:
            cc.set_mathtext_fontset({name!r})
            error = None
        except ValueError as e:
            error = str(e)
        print(json.dumps([error, cc.get_mathtext_fontset()]))
    """)
    assert got == [f"unknown mathtext fontset {quoted}; expected 'sans' or 'stix'", "stix"]


def test_math_selector_follows_the_font_set_and_is_case_sensitive(isolated):
    got = isolated("""
        s = cc.Scene(100, 100)
        w = lambda font: s.measure_text("x+1", 10.0, font)
        out = [w("body"), w("Math"), w("math")]
        cc.set_mathtext_fontset("stix")
        out += [cc.get_mathtext_fontset(), w("math"), w("MATH")]
        print(json.dumps(out))
    """)
    body, capitalised, sans_math, fontset, stix_math, upper = got
    assert capitalised == body == upper
    assert fontset == "stix"
    assert len({body, sans_math, stix_math}) == 3


def test_damaged_host_fonts_are_passed_over_for_the_builtin_faces(isolated, tmp_path):
    """Files that the host's font cache lists but that are damaged since (overwritten, truncated,
    emptied) and a collection of hundreds of faces: nothing fails, damaged families resolve to the
    built-in faces, and text is drawn in every format."""
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.ttCollection import TTCollection

    if not shutil.which("fc-cache"):
        pytest.skip("fc-cache is not installed")
    isolated("print(1)", fonts=["DejaVuSans", "DejaVuSerif", "DejaVuSerif-Bold"])
    fonts = tmp_path / "fonts"
    face = TTFont(fonts / "DejaVuSerif.ttf")
    for record in face["name"].names:
        if record.nameID in (1, 4, 6, 16):
            record.string = "ManyFaces" if record.nameID == 6 else "Many Faces"
    many = TTCollection()
    many.fonts = [face] * 300
    many.save(fonts / "many.ttc", shareTables=True)
    env = dict(os.environ, FONTCONFIG_FILE=str(tmp_path / "fonts.conf"))
    subprocess.run(["fc-cache", "-f"], env=env, check=True, capture_output=True)
    # Damaged after the cache was written (the folder's time stamp does not change).
    with open(fonts / "DejaVuSans.ttf", "r+b") as f:
        f.write(bytes(range(256)) * 16)
    os.truncate(fonts / "DejaVuSerif.ttf", 60000)
    os.truncate(fonts / "DejaVuSerif-Bold.ttf", 0)

    got = isolated("""
        out = []
        for families in (["DejaVu Sans"], ["DejaVu Serif"], ["Many Faces"]):
            cc.set_sans_serif(families)
            s = cc.Scene(200, 60)
            s.add_text(5, 20, "Hello ★", 14)
            s.add_math(5, 45, r"$x^2 + \\frac{a}{b}$ ok", 14)
            out.append([cc.resolved_font_name(), cc.resolved_font_variants()[1][1],
                        s.measure_text("Hello", 14) > 0, s.missing_glyphs("Hello"),
                        len(s.to_png()) > 0, "<text" in s.to_svg(), len(s.to_pdf()) > 0])
        print(json.dumps(out))
    """)
    drawn = [True, [], True, True, True]
    assert got == [
        ["Liberation Sans", "LiberationSans-Bold", *drawn],
        ["Liberation Sans", "LiberationSans-Bold", *drawn],
        ["Many Faces", "ManyFaces", *drawn],
    ]
