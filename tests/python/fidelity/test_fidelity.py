"""Every scene looks the same in the PNG and in the real consumers of the SVG and PDF documents:
headless Chromium for the SVG (web fonts, whole and subset), rsvg-convert for the SVG with text as
outlines (it ignores web fonts), pdftoppm for the PDF, all at the PNG's pixel size."""
import io
import shutil
import subprocess

import numpy as np
import pytest
from PIL import Image

from conftest import TABLE
from scenes import DPI, HEIGHT, SCENES, WIDTH

LIMIT = 1.0  # % of pixels allowed to differ by more than 40 levels in some channel

# Where poppler's rasteriser itself departs from exact-area coverage by more than the limit, on
# pages whose drawing is the same: its stroke adjustment snaps thin marker edges to whole pixels,
# its image scaler places cell boundaries on its own pixel grid, and it hints small glyphs.
PDF_FAULTS = {
    "markers": "poppler's stroke adjustment snaps the 1.5 pt marker edges to whole pixels",
    "images": "poppler's image scaler rounds the cell boundaries of enlarged images differently",
    "math_sans": "poppler rasterises the small math glyphs with its own hinting",
    "math_stix": "poppler rasterises the small math glyphs with its own hinting",
}


def on_white(png_bytes):
    image = Image.open(io.BytesIO(png_bytes)).convert("RGBA")
    page = Image.new("RGBA", image.size, (255, 255, 255, 255))
    return np.asarray(Image.alpha_composite(page, image).convert("RGB")).astype(int)


def tool(name):
    path = shutil.which(name)
    if path is None:
        pytest.skip(f"{name} is not installed")
    return path


def chromium_svg(folder, scene, chromium, suffix=".svg"):
    return chromium.screenshot(folder / f"{scene}{suffix}", WIDTH, HEIGHT, DPI)


def rsvg_paths(folder, scene, chromium):
    return subprocess.run([tool("rsvg-convert"), "--dpi-x", str(DPI), "--dpi-y", str(DPI),
                           str(folder / f"{scene}.paths.svg")], capture_output=True,
                          check=True).stdout


def pdftoppm(folder, scene, chromium):
    return subprocess.run([tool("pdftoppm"), "-png", "-r", str(DPI), "-singlefile",
                           str(folder / f"{scene}.pdf")], capture_output=True, check=True).stdout


CONSUMERS = {
    "chromium": chromium_svg,
    "chromium subset": lambda f, s, c: chromium_svg(f, s, c, ".subset.svg"),
    "rsvg text-as-paths": rsvg_paths,
    "pdftoppm": pdftoppm,
}


def cases():
    for scene in SCENES:
        for consumer in CONSUMERS:
            marks = []
            if consumer == "pdftoppm" and scene in PDF_FAULTS:
                marks.append(pytest.mark.xfail(reason=PDF_FAULTS[scene], strict=False))
            yield pytest.param(scene, consumer, marks=marks, id=f"{scene}-{consumer}")


@pytest.mark.parametrize("scene,consumer", list(cases()))
def test_consumer_draws_what_the_png_shows(outputs, chromium, scene, consumer):
    ours = on_white((outputs / f"{scene}.png").read_bytes())
    theirs = on_white(CONSUMERS[consumer](outputs, scene, chromium))
    assert theirs.shape == ours.shape
    off = np.abs(ours - theirs).max(axis=2) > 40
    percent = 100.0 * off.mean()
    TABLE.setdefault(scene, {})[consumer] = percent
    if percent > LIMIT:
        Image.fromarray(np.concatenate([ours, theirs], axis=1).astype(np.uint8)).save(
            outputs / f"{scene}-{consumer.replace(' ', '_')}-diff.png")
    assert percent <= LIMIT, f"{percent:.2f}% of pixels off (see {outputs})"
