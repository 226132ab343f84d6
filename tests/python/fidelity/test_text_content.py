"""The text of every SVG scene, as the browser's document holds it, gives each string the scene
wrote, whole and in logical order, right-to-left and missing-glyph strings included."""
import json

import pytest

from scenes import SCENES


@pytest.mark.parametrize("scene", [s for s in SCENES if s not in ("shapes", "groups", "markers",
                                                                   "images")])
def test_svg_text_gives_every_string_in_logical_order(outputs, chromium, scene):
    expected = json.loads((outputs / "strings.json").read_text())[scene]
    chromium.screenshot(outputs / f"{scene}.svg", 3, 3, 96)  # loads the document
    texts = chromium.evaluate("[...document.querySelectorAll('text')].map(t => t.textContent)")
    joined = "".join(texts)
    at = 0
    for string in expected:
        found = joined.find(string, at)
        assert found >= 0, (string, joined)
        at = found + len(string)
