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
from consumers import consumer_env
from scenes import DPI, HEIGHT, SCENES, WIDTH

LIMIT = 1.0  # % of pixels allowed to differ by more than 40 levels in some channel

# Where pdftoppm departs from exact-area coverage by more than the limit although the page states
# the PNG's geometry exactly. Each reason was checked on the written PDF: rendered by pdftoppm at
# four times the resolution and averaged down, or by a second PDF rasteriser, the same file is
# within the limit, and the PNG agrees with the exact outlines (the text-as-paths SVG in rsvg).
PDF_FAULTS = {
    "markers": "pdftoppm's stroke adjustment snaps the edges of the 1.5 and 2 pt marker outlines "
               "to whole pixels (the same PDF at 4x resolution, averaged down: 0.000 % off)",
    "images": "pdftoppm paints an image one device pixel wider and taller than its placement "
              "(129 x 97 px for a 128 x 96 px image on whole pixels) and stretches the pixels to "
              "fit, shifting one cell boundary per image and the right and bottom edges",
    "math_sans": "pdftoppm draws glyphs on whole-pixel baselines; math baselines and script "
                 "shifts fall between pixels (27.8 pt = 55.6 px), moving glyph edges by up to "
                 "half a pixel",
    "math_stix": "pdftoppm draws glyphs on whole-pixel baselines; math baselines and script "
                 "shifts fall between pixels, moving glyph edges by up to half a pixel",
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
                           str(folder / f"{scene}.paths.svg")], capture_output=True, env=consumer_env(),
                          check=True).stdout


def pdftoppm(folder, scene, chromium, dpi=DPI):
    return subprocess.run([tool("pdftoppm"), "-png", "-r", str(dpi), "-singlefile",
                           str(folder / f"{scene}.pdf")], capture_output=True, check=True,
                          env=consumer_env()).stdout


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


def check(outputs, scene, consumer, theirs):
    """Compares a consumer's page with our PNG, records the figure and keeps a diff if off."""
    ours = on_white((outputs / f"{scene}.png").read_bytes())
    assert theirs.shape == ours.shape
    off = np.abs(ours - theirs).max(axis=2) > 40
    percent = 100.0 * off.mean()
    TABLE.setdefault(scene, {})[consumer] = percent
    if percent > LIMIT:
        Image.fromarray(np.concatenate([ours, theirs], axis=1).astype(np.uint8)).save(
            outputs / f"{scene}-{consumer.replace(' ', '_')}-diff.png")
    assert percent <= LIMIT, f"{percent:.2f}% of pixels off (see {outputs})"


@pytest.mark.parametrize("scene,consumer", list(cases()))
def test_consumer_draws_what_the_png_shows(outputs, chromium, scene, consumer):
    check(outputs, scene, consumer, on_white(CONSUMERS[consumer](outputs, scene, chromium)))


@pytest.mark.parametrize("scene", list(PDF_FAULTS))
def test_pdf_behind_a_pdftoppm_departure_states_the_png_geometry(outputs, scene):
    """Where pdftoppm's own snapping is expected to fail the comparison above, the same PDF drawn
    at four times the resolution and averaged down to the PNG's pixels must still match it:
    the snapping shrinks to a quarter pixel, while a wrong placement or size in the PDF stays."""
    scale = 4
    page = on_white(pdftoppm(outputs, scene, None, DPI * scale))
    rows, cols = page.shape[0] // scale, page.shape[1] // scale
    averaged = page[:rows * scale, :cols * scale].reshape(rows, scale, cols, scale, 3)
    check(outputs, scene, "pdftoppm 4x averaged", averaged.mean(axis=(1, 3)))
