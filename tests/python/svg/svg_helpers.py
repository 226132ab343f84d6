"""Parsing helpers shared by the SVG output tests."""
import base64
import io
import re
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

SVG = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"


def parse(document):
    """The root element; asserts the document is well-formed XML in the SVG namespace."""
    root = ET.fromstring(document.encode("utf-8"))
    assert root.tag == SVG + "svg"
    return root


def find_all(root, name):
    return root.findall(".//" + SVG + name)


def font_faces(root):
    """{family: font file bytes} of the @font-face rules of the style sheet."""
    style = root.find(f"{SVG}defs/{SVG}style")
    if style is None:
        return {}
    rules = re.findall(
        r"@font-face\{font-family:'([^']+)';src:url\(data:font/ttf;base64,([A-Za-z0-9+/=]*)\) "
        r"format\('truetype'\);\}\n",
        style.text,
    )
    return {name: base64.b64decode(data, validate=True) for name, data in rules}


def png_pixels(png):
    """Decoded RGBA pixels of PNG bytes as an (h, w, 4) array."""
    decoded = Image.open(io.BytesIO(png))
    assert decoded.format == "PNG" and decoded.mode == "RGBA"
    return np.asarray(decoded)


def embedded_pixels(image):
    """Decoded pixels of an <image> element's PNG data URL."""
    prefix = "data:image/png;base64,"
    href = image.get(XLINK_HREF)
    assert href.startswith(prefix)
    return png_pixels(base64.b64decode(href[len(prefix):], validate=True))
