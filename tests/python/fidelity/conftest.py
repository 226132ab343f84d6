import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import fontenv
from chromium import Chromium, find_binary

HERE = Path(__file__).resolve().parent
# scene -> consumer -> % of pixels off, printed at the end of the session.
TABLE = {}


def fontconfig(folder, fonts):
    """A configuration listing only the given files (none: no host font at all)."""
    font_dir = folder / "fonts"
    font_dir.mkdir(parents=True, exist_ok=True)
    for path in fonts:
        shutil.copy(fontenv.require(path), font_dir)
    conf = folder / "fonts.conf"
    conf.write_text('<?xml version="1.0"?>\n<fontconfig>'
                    f"<dir>{font_dir}</dir><cachedir>{folder / 'cache'}</cachedir></fontconfig>\n")
    env = dict(os.environ, FONTCONFIG_FILE=str(conf))
    env.pop("FONTCONFIG_PATH", None)
    return env


@pytest.fixture(scope="session")
def outputs(tmp_path_factory):
    """Folder with every scene as PNG, SVG (text, text as paths, subset fonts) and PDF."""
    folder = tmp_path_factory.mktemp("fidelity")
    env = fontconfig(folder / "module", [fontenv.FIXTURE_FONTS["DejaVuSans"]])
    env["PYTHONPATH"] = os.pathsep.join([str(fontenv.MODULE_DIR), str(HERE)])
    done = subprocess.run([sys.executable, str(HERE / "scenes.py"), str(folder)], env=env,
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    return folder


@pytest.fixture(scope="session")
def chromium(tmp_path_factory):
    binary = find_binary()
    if binary is None:
        pytest.skip("chromium is not installed")
    # The browser sees one host font only, a monospaced one: any character it would not take from
    # the document's own web fonts shows up as a wrong glyph.
    env = fontconfig(tmp_path_factory.mktemp("chromium"),
                     ["/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"])
    browser = Chromium(binary, env)
    yield browser
    browser.close()


def pytest_terminal_summary(terminalreporter):
    if not TABLE:
        return
    consumers = sorted({c for row in TABLE.values() for c in row})
    write = terminalreporter.write_line
    write("")
    write("fidelity: % of pixels differing from the PNG by more than 40 levels")
    write(f"{'scene':18}" + "".join(f"{c:>22}" for c in consumers))
    for scene, row in TABLE.items():
        write(f"{scene:18}" + "".join(
            f"{row[c]:>22.3f}" if c in row else f"{'-':>22}" for c in consumers))
