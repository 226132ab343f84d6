#!/usr/bin/env python3
"""Prints reference colour-space values from the colour-science package, for the fixtures of
tests/python/color/test_color_spaces.py (the test suite itself does not need the package).

    pip install colour-science && python tools/gen_color_fixtures.py
"""

import warnings

import colour
import numpy as np

COLOURS = [
    (255, 255, 255),
    (255, 0, 0),
    (0, 255, 0),
    (0, 0, 255),
    (128, 128, 128),
    (12, 200, 77),
    (250, 128, 114),
    (30, 60, 90),
    (200, 180, 20),
    (3, 2, 1),
]

WHITE = np.array([0.95047, 1.0, 1.08883])
RGB_TO_XYZ = np.array(
    [
        [0.4124564, 0.3575761, 0.1804375],
        [0.2126729, 0.7151522, 0.072175],
        [0.0193339, 0.119192, 0.9503041],
    ]
)


def xyz(rgb):
    v = np.array(rgb) / 255.0
    linear = np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)
    return RGB_TO_XYZ @ linear


def main():
    warnings.simplefilter("ignore")
    surround = colour.VIEWING_CONDITIONS_CAM16["Average"]
    rows = []
    for rgb in COLOURS:
        x = xyz(rgb)
        lab = colour.XYZ_to_Lab(x, illuminant=colour.XYZ_to_xy(WHITE))
        oklab = colour.XYZ_to_Oklab(x)
        cam = colour.XYZ_to_CAM16(
            np.clip(x, 0, WHITE) * 100, WHITE * 100, 40.0, 20.0, surround=surround
        )
        ucs = colour.models.JMh_CAM16_to_CAM16UCS(np.array([cam.J, cam.M, cam.h]))
        m = float(np.hypot(ucs[1], ucs[2]))
        h = float(np.degrees(np.arctan2(ucs[2], ucs[1])) % 360)
        rows.append((rgb, tuple(lab), tuple(oklab), (float(ucs[0]), m, h)))
    print("ORACLE = [")
    for rgb, lab, oklab, ucs in rows:
        fmt = lambda t: "(" + ", ".join(f"{float(v):.6f}" for v in t) + ")"
        print(f"    ({rgb}, {fmt(lab)}, {fmt(oklab)}, {fmt(ucs)}),")
    print("]")

    kinds = {"protanopia": "Protanomaly", "deuteranopia": "Deuteranomaly", "tritanopia": "Tritanomaly"}
    print("CVD = [")
    for kind, name in kinds.items():
        matrix = colour.matrix_cvd_Machado2009(name, 1.0)
        for rgb in [(255, 0, 0), (0, 255, 0), (12, 200, 77), (250, 128, 114)]:
            linear = colour.cctf_decoding(np.array(rgb) / 255.0, "sRGB")
            encoded = colour.cctf_encoding(np.clip(matrix @ linear, 0, 1), "sRGB")
            out = tuple(int(np.floor(v * 255 + 0.5)) for v in np.clip(encoded, 0, 1))
            print(f"    ({rgb}, \"{kind}\", {out}),")
    print("]")


if __name__ == "__main__":
    main()
