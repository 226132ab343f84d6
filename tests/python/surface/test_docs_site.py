"""The reference site builds, and in a real browser its pages load and their pictures show."""
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import threading
from pathlib import Path

import pytest

from consumers import consumer_env

ROOT = Path(__file__).resolve().parents[3]
PAGES = ["index.html", "_corvanta_core.html", "guide.html", "gallery.html"]

# Loads every page in a frame and reports, per page, its title, its pictures and how many of them
# decoded to a real image; the result lands in the DOM that the browser prints.
CHECKER = """<!doctype html><html><body><pre id="result">pending</pre><script>
const pages = %s, report = {};
function check(i) {
  if (i === pages.length) {
    document.getElementById('result').textContent = JSON.stringify(report);
    return;
  }
  const frame = document.createElement('iframe');
  frame.onload = () => {
    const doc = frame.contentDocument, images = [...doc.images];
    const settle = () => {
      if (images.some(img => !img.complete)) { setTimeout(settle, 50); return; }
      report[pages[i]] = {title: doc.title, text: doc.body.innerText.length, images: images.length,
                          shown: images.filter(img => img.naturalWidth > 0).length};
      check(i + 1);
    };
    settle();
  };
  frame.src = pages[i];
  document.body.appendChild(frame);
}
check(0);
</script></body></html>"""


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    if shutil.which("chromium") is None:
        pytest.skip("chromium is not installed")
    pytest.importorskip("pdoc")
    out = tmp_path_factory.mktemp("site")
    subprocess.run([sys.executable, str(ROOT / "docs" / "build_site.py"), str(out)], check=True,
                   capture_output=True, env=dict(os.environ))
    (out / "check.html").write_text(CHECKER % json.dumps(PAGES), encoding="utf-8")
    handler = functools.partial(QuietHandler, directory=str(out))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    yield out, f"http://127.0.0.1:{server.server_address[1]}"
    server.shutdown()


def browse(url, *flags):
    return subprocess.run(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
         "--virtual-time-budget=20000", *flags, url],
        capture_output=True, text=True, timeout=120, env=consumer_env())


def test_pages_load_and_pictures_show(site):
    folder, base = site
    result = browse(f"{base}/check.html", "--dump-dom")
    report = json.loads(re.search(r'<pre id="result">(.*?)</pre>', result.stdout, re.S).group(1))
    assert set(report) == set(PAGES)
    for page, seen in report.items():
        assert seen["text"] > 100, page
        assert seen["shown"] == seen["images"], page  # no broken picture anywhere
    assert report["gallery.html"]["images"] >= 9
    assert report["guide.html"]["images"] >= 1
    reference = (folder / "_corvanta_core.html").read_text(encoding="utf-8")
    for name in ("to_rgba", "solve_layout", "hexbin", "Returns", "Raises"):
        assert name in reference


def test_screenshot_of_the_reference(site, tmp_path):
    _, base = site
    shot = tmp_path / "reference.png"
    browse(f"{base}/_corvanta_core.html", f"--screenshot={shot}", "--window-size=1280,1400")
    from PIL import Image
    with Image.open(shot) as image:
        colours = image.convert("RGB").getcolors(maxcolors=1 << 20)
    assert image.size == (1280, 1400) and colours and len(colours) > 50  # not a blank page
