"""Decoding helpers shared by the raster output tests."""
import io
import struct
import zlib

import numpy as np
from PIL import Image


def chunks(png):
    """(type, data) of every chunk after the signature; asserts lengths and CRCs."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    out, at = [], 8
    while at < len(png):
        (length,) = struct.unpack(">I", png[at : at + 4])
        kind = png[at + 4 : at + 8]
        data = png[at + 8 : at + 8 + length]
        (crc,) = struct.unpack(">I", png[at + 8 + length : at + 12 + length])
        assert crc == zlib.crc32(kind + data), kind
        out.append((kind.decode("ascii"), data))
        at += 12 + length
    assert at == len(png)
    return out


def pixels(png):
    """Decoded RGBA pixels as an (h, w, 4) uint8 array."""
    image = Image.open(io.BytesIO(png))
    assert image.mode == "RGBA"
    return np.asarray(image)
