"""One headless Chromium for the whole session, driven over its DevTools pipe (no sockets, no
extra packages): load an SVG file, wait for its web fonts, screenshot it at a given pixel size."""
import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile

from consumers import consumer_env

BINARIES = ("/usr/lib/chromium/chromium", "chromium", "chromium-browser")


def find_binary():
    for name in BINARIES:
        path = name if os.path.isabs(name) and os.path.exists(name) else shutil.which(name)
        if path:
            return path
    return None


class Chromium:
    def __init__(self, binary, env):
        self.profile = tempfile.mkdtemp(prefix="cv-chromium-")
        to_r, to_w = os.pipe()
        from_r, from_w = os.pipe()
        # The browser reads commands on fd 3 and answers on fd 4: move our ends above them first.
        child_r = fcntl.fcntl(to_r, fcntl.F_DUPFD, 10)
        child_w = fcntl.fcntl(from_w, fcntl.F_DUPFD, 10)
        os.close(to_r)
        os.close(from_w)
        args = [binary, "--headless", "--remote-debugging-pipe", "--no-sandbox", "--disable-gpu",
                "--hide-scrollbars", "--no-first-run", "--font-render-hinting=none",
                "--allow-file-access-from-files", "--user-data-dir=" + self.profile, "about:blank"]
        self.proc = subprocess.Popen(
            ["bash", "-c", f'exec "$@" 3<&{child_r} 4>&{child_w}', "bash", *args],
            pass_fds=(child_r, child_w), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=consumer_env(env))
        os.close(child_r)
        os.close(child_w)
        self.out = os.fdopen(to_w, "wb", buffering=0)
        self.inp = os.fdopen(from_r, "rb", buffering=0)
        self.pending = b""
        self.last_id = 0
        targets = self.call("Target.getTargets")["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", targetId=page["targetId"],
                                 flatten=True)["sessionId"]
        self.call("Page.enable", session=True)

    def call(self, method, session=False, **params):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        self.out.write(json.dumps(message).encode() + b"\0")
        while True:
            reply = self._next()
            if reply.get("id") == self.last_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]

    def _next(self):
        while b"\0" not in self.pending:
            chunk = self.inp.read(1 << 20)
            if not chunk:
                raise RuntimeError("chromium exited")
            self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        return json.loads(message)

    def screenshot(self, svg_path, width_pt, height_pt, dpi):
        """PNG bytes of the document at dpi pixels per inch (the page is sized in points)."""
        self.call("Emulation.setDeviceMetricsOverride", session=True,
                  width=round(width_pt * 4 / 3), height=round(height_pt * 4 / 3),
                  deviceScaleFactor=dpi / 96, mobile=False)
        self.call("Page.navigate", session=True, url="file://" + str(svg_path))
        while self._next().get("method") != "Page.loadEventFired":
            pass
        self.evaluate("document.fonts.ready.then(() => true)")
        shot = self.call("Page.captureScreenshot", session=True, format="png")
        return base64.b64decode(shot["data"])

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", session=True, expression=expression,
                           awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(result["exceptionDetails"])
        return result["result"].get("value")

    def close(self):
        try:
            self.call("Browser.close")
        except (RuntimeError, OSError):
            pass
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
