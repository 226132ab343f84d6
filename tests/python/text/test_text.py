import pytest

from fontenv import LIBERATION_REGULAR, hb_shape_width, require

STRINGS = ["Hello, World", "AVATAR To", "−0.25", "1e-06", "10⁻³ µs", "office ffi", "a★b漢", "", "  "]


def test_measure_text_equals_the_advances_hb_shape_reports(isolated):
    # On a font-less host "body" is the built-in Liberation Sans Regular, byte-identical to
    # Debian's file (test_fonts checks that); characters it lacks count its .notdef advance.
    font = require(LIBERATION_REGULAR)
    widths = isolated(f"""
        s = cc.Scene(10, 10)
        print(json.dumps([s.measure_text(t, 13.5) for t in {STRINGS!r}]))
    """)
    for text, width in zip(STRINGS, widths):
        assert width == pytest.approx(hb_shape_width(font, text, 13.5), rel=1e-5, abs=1e-6), text
    assert widths[STRINGS.index("")] == 0.0


def test_notdef_advances_count_although_add_text_would_use_a_fallback(isolated):
    got = isolated("""
        s = cc.Scene(10, 10)
        s.add_text(1, 2, "★", 10)
        print(json.dumps([s.measure_text("★", 10), s.measure_text("★★", 10),
                          s.missing_glyphs("★")]))
    """, fonts=["DejaVuSans"])
    one, two, missing = got
    # Liberation Sans .notdef: 1536 of 2048 units.
    assert one == pytest.approx(7.5)
    assert two == pytest.approx(15.0)
    assert missing == []  # DejaVu Sans, a fallback family, has the star


@pytest.mark.parametrize(
    "fonts, before, expected",
    [
        ([], "", ["★", "漢"]),  # only Fira Math falls back, and it has no star
        (["DejaVuSans"], "", ["漢"]),
        ([], "cc.set_mathtext_fontset('stix')", ["漢"]),  # STIX Two Math heads the list
    ],
)
def test_missing_glyphs_reports_what_no_face_draws_once_each(isolated, fonts, before, expected):
    got = isolated(f"""
        {before}
        s = cc.Scene(10, 10)
        print(json.dumps(s.missing_glyphs("a★ \\t漢\\u3000★漢b\\x01")))
    """, fonts=fonts)
    assert got == expected


def test_vertical_metrics_and_decorations_of_liberation_sans(isolated):
    got = isolated("""
        s = cc.Scene(10, 10)
        print(json.dumps([s.font_vmetrics(10), s.font_vmetrics(25.0, "body"),
                          s.text_decorations(10), s.text_decorations(10, font="no-such")]))
    """)
    m10, m25, deco, deco_fallback = got
    # Liberation Sans, 2048 units: hhea 1854 / -434 / 67; post underline -67 / 150; OS/2
    # strikeout 530 / 102.
    assert m10 == pytest.approx([1854 / 204.8, 434 / 204.8, 67 / 204.8], rel=1e-6)
    assert m25 == pytest.approx([2.5 * v for v in m10], rel=1e-6)
    assert deco == pytest.approx([67 / 204.8, 150 / 204.8, -530 / 204.8, 102 / 204.8], rel=1e-6)
    assert deco[0] > 0 and deco[2] < 0
    assert deco_fallback == deco


def test_add_text_argument_errors(isolated):
    got = isolated("""
        s = cc.Scene(10, 10)
        out = []
        for kwargs in [dict(color=[0, 0, 0, 255]), dict(color=(0, 0, 0)), dict(color=(0, 0, 0, 256)),
                       dict(font=None), dict(text=3)]:
            args = dict(x=1, y=2, text="a", size=10)
            args.update(kwargs)
            try:
                s.add_text(**args)
                out.append(None)
            except Exception as e:
                out.append([type(e).__name__, str(e)])
        s.add_text(0, 0, "", 10)
        s.add_text(0, 0, "ok", 10, (1, 2, 3, 4), "body-bold")
        print(json.dumps(out))
    """)
    assert got == [
        ["TypeError", "argument 'color': 'list' object is not an instance of 'tuple'"],
        ["ValueError", "expected tuple of length 4, but got tuple of length 3"],
        ["OverflowError", "out of range integral type conversion attempted"],
        ["TypeError", "argument 'font': 'None' is not an instance of 'str'"],
        ["TypeError", "argument 'text': 'int' object is not an instance of 'str'"],
    ]
