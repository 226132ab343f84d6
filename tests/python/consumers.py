"""The environment for the real consumers the tests run (Chromium, rsvg-convert, poppler, qpdf).

Under the sanitizer targets the interpreter runs with a sanitizer runtime preloaded; the consumers
are not ours and must start without it (Chromium hangs with it)."""
import os


def consumer_env(base=None):
    env = dict(os.environ if base is None else base)
    env.pop("LD_PRELOAD", None)
    return env
