"""Text in many scripts: shaping, right-to-left runs, fallback faces, styles and math."""
import plotkit
from plotkit import core

SAMPLES = [
    ("Latin", "Façade, naïve café — ﬁne “quotes” 0123456789"),
    ("Greek", "Η γρήγορη καφέ αλεπού πηδάει"),
    ("Cyrillic", "Съешь же ещё этих мягких булок"),
    ("Arabic", "نص عربي من اليمين إلى اليسار"),
    ("Hebrew", "טקסט עברי מימין לשמאל"),
    ("Vietnamese", "Tiếng Việt có dấu"),
    ("Georgian", "ქართული დამწერლობა"),
    ("Armenian", "Հայերեն այբուբեն"),
    ("Devanagari", "हिन्दी पाठ"),
    ("Chinese", "中文文本"),
    ("Japanese", "日本語のテキスト"),
    ("Thai", "ภาษาไทย"),
    ("Symbols", "± × ÷ ≤ ≥ ≠ ∞ ∑ ∫ √ → ⇒ °C µm"),
]
STYLES = ["body", "body-bold", "body-italic", "body-bolditalic"]


def build() -> core.Scene:
    scene = core.Scene(*plotkit.PAGE)
    y, missing = 28.0, []
    for script, sample in SAMPLES:
        if scene.missing_glyphs(sample):  # no installed face draws it: say so instead
            missing.append(script)
            continue
        scene.add_text(24, y, script, 9, plotkit.GREY, "body-bold")
        scene.add_text(100, y, sample, 12, (20, 20, 60, 255))
        y += 19
    for i, style in enumerate(STYLES):
        scene.add_text(24 + i * 105, y + 6, style, 11, plotkit.BLUE, style)
    if hasattr(core.Scene, "add_math"):
        formula = r"math too: $e^{i\pi} + 1 = 0$, $\sum_{k=1}^n k = \frac{n(n+1)}{2}$"
        scene.add_math(24, y + 30, formula, 12, (20, 20, 60, 255))
    if missing:
        note = "no installed font for: " + ", ".join(missing)
        scene.add_text(24, plotkit.PAGE[1] - 12, note, 8, plotkit.GREY, "body-italic")
    return scene


def main() -> None:
    plotkit.save(build(), "text", svg=True, pdf=True)


if __name__ == "__main__":
    main()
