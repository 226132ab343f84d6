"""Reading the PDF documents under test through the command-line tools (qpdf, poppler)."""
import base64
import io
import json
import re
import shutil
import subprocess
import tempfile

import numpy as np
import pytest
from PIL import Image

from consumers import consumer_env


def tool(name):
    if not shutil.which(name):
        pytest.skip(f"{name} is not installed")
    return name


def run(args, data):
    return subprocess.run(args, input=data, capture_output=True, check=True,
                          env=consumer_env()).stdout


def qpdf(args, pdf):
    """Runs qpdf on the document (it reads files only); the completed process."""
    with tempfile.NamedTemporaryFile(suffix=".pdf") as f:
        f.write(pdf)
        f.flush()
        return subprocess.run([tool("qpdf"), *args, f.name] + (["-"] if "--json-output" in args
                                                                 else []), capture_output=True,
                              env=consumer_env())


def check(pdf):
    """qpdf's structural check, which also tokenises every content stream."""
    done = qpdf(["--check"], pdf)
    assert done.returncode == 0, done.stdout.decode() + done.stderr.decode()
    assert b"No syntax or stream encoding errors" in done.stdout
    assert b"WARNING" not in done.stdout + done.stderr


class Objects:
    """The document's objects as qpdf reads them, with decoded stream data."""

    def __init__(self, pdf):
        check(pdf)
        done = qpdf(["--json-output", "--json-stream-data=inline", "--decode-level=generalized"],
                    pdf)
        assert done.returncode == 0, done.stderr.decode()
        entries = json.loads(done.stdout)["qpdf"][1]
        self.objects = {key[4:]: value for key, value in entries.items() if key.startswith("obj:")}
        self.trailer = entries["trailer"]["value"]

    def value(self, ref):
        entry = self.objects[ref]
        return entry["stream"]["dict"] if "stream" in entry else entry["value"]

    def data(self, ref):
        return base64.b64decode(self.objects[ref]["stream"]["data"])

    def of_type(self, kind, key="/Type"):
        return [ref for ref in self.objects if isinstance(self.value(ref), dict)
                and self.value(ref).get(key) == kind]

    @property
    def catalog(self):
        return self.value(self.trailer["/Root"])

    @property
    def page(self):
        (page,) = self.of_type("/Page")
        return self.value(page)

    def content(self):
        return self.data(self.page["/Contents"]).decode("latin-1")

    def all_content(self):
        """The page's content and that of every form object, one string."""
        forms = [self.data(ref).decode("latin-1") for ref in self.of_type("/Form", "/Subtype")]
        return "\n".join([self.content()] + forms)


def text(pdf):
    return run([tool("pdftotext"), "-", "-"], pdf).decode("utf-8")


def raster(pdf, dpi):
    """The page rendered by poppler, as an (h, w, 3) uint8 array."""
    png = run([tool("pdftoppm"), "-r", str(dpi), "-png", "-singlefile", "-"], pdf)
    return np.asarray(Image.open(io.BytesIO(png)).convert("RGB"))


def numbers(s):
    return [float(v) for v in re.findall(r"-?\d+(?:\.\d+)?", s)]
