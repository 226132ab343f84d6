"""Font test environment: every font test runs in a fresh interpreter with a fontconfig
configuration of its own, so the host's fonts never leak in. `run_isolated(tmp, code, fonts=...)`
lists only the given fixture fonts (copied from the Debian font packages) and returns what the code
prints last, as JSON."""
import json
import os
import shutil
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
MODULE_DIR = ROOT / os.environ.get("CV_BUILD_DIR", "build") / "python"

FIXTURE_FONTS = {
    "DejaVuSerif": "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "DejaVuSerif-Bold": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
}
LIBERATION_REGULAR = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def require(path):
    if not Path(path).exists():
        pytest.skip(f"fixture font {path} is not installed")
    return path


def run_isolated(tmp_path, code, fonts=()):
    font_dir = tmp_path / "fonts"
    font_dir.mkdir(exist_ok=True)
    for name in fonts:
        shutil.copy(require(FIXTURE_FONTS[name]), font_dir)
    conf = tmp_path / "fonts.conf"
    conf.write_text(
        '<?xml version="1.0"?>\n<fontconfig>'
        f"<dir>{font_dir}</dir><cachedir>{tmp_path / 'cache'}</cachedir>"
        "</fontconfig>\n"
    )
    env = dict(os.environ, FONTCONFIG_FILE=str(conf), PYTHONPATH=str(MODULE_DIR))
    env.pop("FONTCONFIG_PATH", None)
    script = "import json\nimport _corvanta_core as cc\n" + textwrap.dedent(code)
    done = subprocess.run(
        [sys.executable, "-c", script], env=env, capture_output=True, text=True, timeout=120
    )
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout.strip().splitlines()[-1])


def hb_shape_width(font_file, text, size):
    """Sum of the advances hb-shape reports, scaled to `size` points."""
    if not shutil.which("hb-shape"):
        pytest.skip("hb-shape is not installed")
    from fontTools.ttLib import TTFont

    upem = TTFont(font_file)["head"].unitsPerEm
    out = subprocess.run(
        ["hb-shape", "--output-format=json", font_file, "--", text],
        capture_output=True, text=True, check=True,
    ).stdout
    glyphs = json.loads(out) if out.strip() else []  # nothing at all for an empty string
    return sum(g["ax"] for g in glyphs) * size / upem
