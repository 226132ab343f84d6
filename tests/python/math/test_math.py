import textwrap

import pytest

# Everything that lays out text runs in a fresh interpreter without host fonts (the `isolated`
# fixture), so the body faces are the built-in Liberation Sans.

INK_BOX = textwrap.dedent("""
    import io
    import numpy as np
    from PIL import Image

    def rgba(scene, dpi=144):
        png = scene.to_png(dpi=dpi, transparent=True)
        return np.asarray(Image.open(io.BytesIO(png)).convert("RGBA"))

    def ink_box(scene, dpi=144):
        ys, xs = np.nonzero(rgba(scene, dpi)[:, :, 3] > 0)
        k = 72 / dpi
        return [float(xs.min() * k), float(ys.min() * k), float((xs.max() + 1) * k),
                float((ys.max() + 1) * k)]

    def colours(scene):
        img = rgba(scene)
        opaque = img[img[:, :, 3] == 255][:, :3]
        return sorted({tuple(int(v) for v in p) for p in opaque})
""")


def test_unknown_commands_by_segment_in_order(isolated):
    got = isolated(r"""
        s = cc.Scene(10, 10)
        print(json.dumps([
            s.math_unknown_commands(r"$\sfrac{1}{2}$ and $\foo\alpha\foo$", 12),
            s.math_unknown_commands(r"\foo \bar \\ no dollars", 12),
            s.math_unknown_commands(r"a \$ \foo", 12),
            s.math_unknown_commands(r"$\color{red}{x}\{\\ $", 12, font="bold"),
            s.math_unknown_commands("$\\", 12),
            s.math_unknown_commands(r"$\frac{\foo}{\qux}$", 12),
        ]))
    """)
    assert got == [["sfrac", "foo", "foo"], [], [], ["color", "{", "\\"], [""], ["foo", "qux"]]


def test_measure_math_boxes(isolated):
    got = isolated(r"""
        s = cc.Scene(10, 10)
        m = lambda t, **kw: s.measure_math(t, 12, **kw)
        print(json.dumps({
            "empty": m("$$"), "nothing": m(""),
            "mixed": m("ab $x^2$ cd"), "pieces": [m("ab "), m("$x^2$"), m(" cd")],
            "plain": m(r"a\b{c}"), "text_width": s.measure_text(r"a\b{c}", 12),
            "escaped": m(r"\$5"), "dollar": s.measure_text("$5", 12),
            "frac": m(r"$\frac{a}{b}$"), "x": m("$x$"),
        }))
    """)
    assert got["empty"] == [0.0, 0.0, 0.0]
    assert got["nothing"][0] == 0.0
    pieces = got["pieces"]
    assert got["mixed"][0] == pytest.approx(sum(p[0] for p in pieces))
    assert got["mixed"][1] == pytest.approx(max(p[1] for p in pieces))
    assert got["mixed"][2] == pytest.approx(max(p[2] for p in pieces))
    # Without a dollar sign, backslashes and braces are plain characters.
    assert got["plain"][0] == pytest.approx(got["text_width"], rel=1e-6)
    assert got["escaped"][0] == pytest.approx(got["dollar"], rel=1e-6)
    frac, x = got["frac"], got["x"]
    assert frac[1] > x[1] and frac[2] > x[2]


def test_plain_strings_draw_like_add_text(isolated):
    got = isolated("""
        s1, s2, s3 = cc.Scene(200, 40), cc.Scene(200, 40), cc.Scene(200, 40)
        text = "Hello ★ world"
        s1.add_text(5, 25, text, 14)
        s2.add_math(5, 25, text, 14)
        s3.add_math(5, 25, text, 14, font="math")  # text pieces use the regular body face
        print(json.dumps([s1.to_png() == s2.to_png(), s1.to_png() == s3.to_png()]))
    """, fonts=["DejaVuSans"])
    assert got == [True, True]


def test_formula_ink_matches_measure_and_colours(isolated):
    got = isolated(INK_BOX + textwrap.dedent(r"""
        out = {}
        for name, text in [("frac", r"$\frac{a+b}{\sqrt{x_1^2}}$"),
                           ("mixed", r"Sum: $\displaystyle\sum_{i=0}^{n} \hat{x}_i$ end"),
                           ("matrix",
                            r"$\left(\begin{matrix} a & b \\ c & d \end{matrix}\right)$")]:
            s = cc.Scene(300, 120)
            s.add_math(20.0, 60.0, text, 16)
            out[name] = [s.measure_math(text, 16), ink_box(s)]
        s = cc.Scene(100, 60)
        s.add_math(10, 40, r"$\textcolor{f00}{x}\,y$", 20, color=(0, 0, 255, 255))
        out["colours"] = colours(s)
        s = cc.Scene(100, 60)
        s.add_math(10, 40, r"$x^2$", 20)
        s.add_math(60, 40, r"$x_2$", 20)
        out["scripts"] = [ink_box(s), s.measure_math("$x$", 20)]
        print(json.dumps(out))
    """))
    for name in ("frac", "mixed", "matrix"):
        (width, ascent, depth), (x0, y0, x1, y1) = got[name]
        # The ink lies inside the measured box (glyph side bearings and anti-aliasing aside).
        assert x0 >= 20 - 1.5 and x1 <= 20 + width + 1.5, name
        assert y0 >= 60 - ascent - 1.5 and y1 <= 60 + depth + 1.5, name
        assert x1 - x0 > 0.6 * width, name
    assert [255, 0, 0] in got["colours"] and [0, 0, 255] in got["colours"]
    (x0, y0, x1, y1), (_, x_ascent, _) = got["scripts"]
    assert y0 < 40 - x_ascent  # the superscript rises above the letter


def test_switching_the_math_set_keeps_added_nodes(isolated):
    got = isolated(r"""
        s = cc.Scene(120, 40)
        s.add_math(5, 25, r"$\int x\,dx$", 16)
        before = s.to_png()
        cc.set_mathtext_fontset("stix")
        after = s.to_png()
        t = cc.Scene(120, 40)
        t.add_math(5, 25, r"$\int x\,dx$", 16)
        print(json.dumps([before == after, before == t.to_png()]))
    """)
    assert got == [True, False]


@pytest.mark.parametrize(
    "call, error",
    [
        ("s.add_math(1, 2, 'x')", TypeError),
        ("s.add_math(1, 2, 3, 10)", TypeError),
        ("s.add_math(1, 2, 'x', 10, color=(1, 2, 3))", ValueError),
        ("s.measure_math('x', 'big')", TypeError),
        ("s.math_unknown_commands('x', 10, font=3)", TypeError),
        ("s.measure_math(text='x', size=10, bogus=1)", TypeError),
    ],
)
def test_argument_errors(call, error):
    import _corvanta_core as cc

    s = cc.Scene(10, 10)
    with pytest.raises(error):
        eval(call)


def test_keywords_and_defaults():
    import _corvanta_core as cc

    s = cc.Scene(10, 10)
    assert s.add_math(x=1, y=2, text="$x$", size=10, color=(1, 2, 3, 4), font="bold") is None
    assert s.measure_math(text="$$", size=10, font="italic") == (0.0, 0.0, 0.0)
    assert s.math_unknown_commands(text=r"$\q$", size=10) == ["q"]
