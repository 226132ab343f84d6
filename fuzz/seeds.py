"""Writes the seed inputs of every harness into OUT/<harness>/.

Math seeds are the formulas of the math tests; font seeds are small subsets of the built-in faces
(made here with hb-subset from the font cache, since font files are never committed); the scene,
image and number seeds are short programs in each harness's input format, covering every
operation and kernel once.
"""
import ast
import hashlib
import os
import re
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def write(out, harness, data):
    folder = out / harness
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


# --- the harnesses' input encoding (see fuzz/input.h) ---

def u8(v):
    return bytes([v & 0xFF])


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def count(n):
    return u8(n) if n < 16 else u8(192) + u16(n)


def number(v):
    if v == v and abs(v) < 32768 and v == int(v):
        return u8(64) + struct.pack("<h", int(v))
    return u8(255) + struct.pack("<d", v)


NAN = u8(0)  # the first special value


def numbers(values):
    return count(len(values)) + b"".join(number(v) for v in values)


def option(index):
    return u8(index)


def text(s):
    b = s.encode()
    return count(len(b)) + b


def color(r, g, b, a=255):
    return bytes([r, g, b, a])


# --- math ---

def math_strings():
    found = set()
    for path in list((ROOT / "tests/cpp/math").glob("*.cpp")):
        for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', path.read_text()):
            try:
                s = ast.literal_eval('"' + literal + '"')
            except (SyntaxError, ValueError):
                continue
            if any(c in s for c in "\\^_{$"):
                found.add(s)
    for path in (ROOT / "tests/python/math").glob("*.py"):
        for node in ast.walk(ast.parse(path.read_text())):
            if isinstance(node, ast.Constant) and isinstance(node.value, str):
                if any(c in node.value for c in "\\^_{$"):
                    found.add(node.value)
    return sorted(found)


def math_seeds(out):
    for i, s in enumerate(math_strings()):
        # settings: font set (bit 0), selector (bits 1-3), wrap in $...$ (bit 6)
        wrap = 0x40 if "$" not in s else 0
        write(out, "fuzz_math", u8((i & 1) | ((i % 6) << 1) | wrap) + s.encode())


# --- scene ---

def scene_header(width=100, height=80):
    # page from bytes, dpi 72 (no flag), opaque, untagged
    return u8(0) + u8(width) + u8(0) + u8(height) + u8(0) + u8(0) + u8(0)


def op_group(clip=None, opacity=None, circle=None, m=(1, 0, 0, 1, 0, 0)):
    b = u8(0) + b"".join(number(v) for v in m)
    b += u8(1) + b"".join(number(v) for v in clip) if clip else u8(0)
    b += u8(1) + number(opacity) if opacity is not None else u8(0)
    b += u8(1) + b"".join(number(v) for v in circle) if circle else u8(0)
    return b


def op_path(points, stroke=True, fill=False, close=False, dash=None, cap=0, join=1, rule=0):
    b = u8(2) + count(len(points)) + b"".join(number(x) + number(y) for x, y in points)
    b += option(cap) + option(join) + option(rule)
    b += u8(1) + color(200, 30, 30) if stroke else u8(0)
    b += number(2)
    b += u8(1) + color(30, 30, 200, 128) if fill else u8(0)
    b += u8(int(close))
    b += u8(1) + count(len(dash)) + b"".join(number(d) for d in dash) if dash else u8(0)
    return b


def op_text(s, font=0, size=12):
    return u8(3) + number(5) + number(40) + text(s) + option(font) + number(size) + color(0, 0, 0)


def op_math(s, font=0, size=12):
    return u8(4) + number(5) + number(40) + number(size) + text(s) + option(font) + color(0, 0, 0)


def op_image(w, h, flip=False):
    pixels = bytes((i * 37) & 0xFF for i in range(w * h * 4))
    return (u8(5) + u8(0) + u8(w) + u8(0) + u8(h) + u8(0) + pixels +
            number(10) + number(10) + number(40) + number(30) + u8(int(flip)) + u8(0))


def op_colormapped(w, h):
    lut = bytes((i * 7) & 0xFF for i in range(1024))
    vals = [float(i) for i in range(w * h)]
    vals[0] = float("nan")
    return (u8(6) + numbers(vals) + u8(0) + u8(w) + u8(0) + u8(h) + number(0) + number(w * h) +
            u8(1) + lut + u8(1) + number(0) + number(0) + number(50) + number(50) + option(0) +
            u8(0))


def device_map(xscale=0, yscale=0):
    return option(xscale) + option(yscale) + number(10) + number(5) + number(-10) + number(70)


def op_line(xs, ys, dash=None, scales=(0, 0)):
    b = u8(7) + numbers(xs) + numbers(ys) + device_map(*scales) + color(0, 100, 0) + number(1)
    b += u8(1) + count(len(dash)) + b"".join(number(d) for d in dash) if dash else u8(0)
    return b + option(1) + option(1) + u8(1) + number(0)


def op_band(seq, lo, hi):
    return u8(8) + numbers(seq) + numbers(lo) + numbers(hi) + device_map() + color(0, 0, 255, 90) + u8(0)


def op_markers(xs, ys, marker, colored=False):
    b = u8(10 if colored else 9) + numbers(xs) + numbers(ys) + device_map() + option(marker)
    b += number(6) + u8(1) + color(0, 0, 0) + number(1)
    if colored:
        return b + count(len(xs)) + b"".join(color(20 * i, 0, 0) for i in range(len(xs)))
    return b + color(255, 0, 0)


def scene_seeds(out):
    xs, ys = [0, 1, 2, 3, 4, 5], [0, 3, 1, 4, 1, 5]
    programs = [
        op_path([(10, 10), (90, 10), (50, 70)], fill=True, close=True),
        op_path([(10, 10), (90, 70)], dash=[4, 2], cap=1, join=0),
        op_path([(10, 10), (90, 10), (90, 70), (10, 70)], fill=True, rule=1, close=True),
        op_text("Hello, wörld") + op_text("Ελληνικά и кириллица", font=1),
        op_text("مرحبا עברית", font=2),
        op_math("$x^2 + \\frac{a}{b}$") + op_math("$\\sqrt[3]{\\alpha}$", font=4),
        op_image(3, 2) + op_image(2, 2, flip=True),
        op_colormapped(3, 3),
        op_line(xs, ys) + op_line(xs, ys, dash=[3, 1], scales=(1, 2)),
        op_band(xs, [v - 1 for v in ys], [v + 1 for v in ys]),
        b"".join(op_markers(xs, ys, m) for m in range(8)) + op_markers(xs, ys, 0, colored=True),
        op_group(clip=(10, 10, 50, 50)) + op_path([(0, 0), (100, 80)]) + u8(1),
        op_group(circle=(50, 40, 20), opacity=0.5) + op_group(m=(2, 0, 0, 2, -10, -10)) +
        op_path([(10, 10), (40, 30), (10, 50)], fill=True) + op_text("nested") + u8(1) + u8(1),
        op_path([(10, 10), (90, 70)]) + u8(11) + op_text("after a render"),
    ]
    for p in programs:
        write(out, "fuzz_scene", scene_header() + p)


# --- fonts ---

def font_seeds(out):
    cache = Path(os.environ.get("CV_FONT_CACHE", Path.home() / ".cache/corvanta-core/fonts"))
    faces = cache / "current"
    subsets = [
        ("LiberationSans-Regular.ttf", "Hello fi"),
        ("LiberationSans-BoldItalic.ttf", "AVA"),
        ("DejaVuSans-Subset.ttf", "→∑"),
        ("FiraMath-Regular.otf", "x+∫"),
        ("STIXTwoMath-Regular.otf", "αβ"),
    ]
    with tempfile.TemporaryDirectory() as tmp:
        for name, chars in subsets:
            source = faces / name
            if not source.exists():
                print(f"seeds: {source} missing, font seeds skipped", file=sys.stderr)
                return
            target = Path(tmp) / name
            subprocess.run(["hb-subset", str(source), f"--text={chars}", "-o", str(target)],
                           check=True)
            sample = chars.encode()
            header = u8(0) + u8(len(sample)) + sample + u8(3) + u16(0) + u16(1) + u16(2)
            write(out, "fuzz_fonts", header + target.read_bytes())


# --- images ---

def image_seeds(out):
    for flags, w, h, tw, th in [(0, 2, 2, 3, 5), (1, 3, 1, 1, 1), (6, 4, 3, 2, 2),
                                (0x30, 2, 3, 8, 8), (0x88, 1, 1, 16, 16)]:
        body = (u8(flags) + u8(w) + u8(h) + u8(tw) + u8(th) + number(72) + number(0) +
                number(10) + option(0) + number(0) + number(0) + number(20) + number(20))
        if flags & 1:
            body += count(w * h * 4 - 3)
        body += bytes((i * 53) & 0xFF for i in range(w * h * 4))
        body += b"".join(number(i) for i in range(w * h))
        write(out, "fuzz_images", body + u8(8) + u8(8) + u8(12))


# --- numbers ---

def number_seeds(out):
    stops = [(0, (0, 0, 255)), (0.5, (255, 255, 255)), (1, (255, 0, 0))]
    write(out, "fuzz_numbers", u8(0) + count(len(stops) - 1) + b"".join(
        number(p) + bytes(c) for p, c in stops) + option(0) + number(1) +
        numbers([0, 0.5, 1, float("nan"), 2]) + option(1) + number(1) + number(100))
    for lo, hi, n in [(0, 1, 7), (-3.7, 12.2, 5), (1e-9, 2e-9, 7), (0, 1e300, 3)]:
        write(out, "fuzz_numbers", u8(1) + number(lo) + number(hi) + u8(1) + u8(n))
    cell = [10, 12, 14, 12, 30, 0, 0, 0, 0]
    write(out, "fuzz_numbers", u8(2) + number(400) + number(300) + count(2) + count(2) +
          count(4) + b"".join(number(v) for v in cell) * 4 + number(5) + number(5) + number(5) +
          number(20) + number(0) + u8(0) + u8(1) + numbers([1, 2]) + u8(0))
    data = [1, 2, 2, 3, float("nan"), 5, -1, 8]
    write(out, "fuzz_numbers", u8(3) + numbers(data) + numbers(data[::-1]) + u8(1))
    write(out, "fuzz_numbers", u8(4) + numbers(data) + numbers(data[::-1]) + count(4) + u8(1) +
          number(0) + number(8) + u8(0) + count(3) + count(3) + number(0) + number(8) +
          number(0) + number(8) + count(4) + number(0) + number(8) + number(0) + number(8))
    write(out, "fuzz_numbers", u8(5) + numbers(data) + numbers([0, 1, 2, 3, 4]) + number(0))
    grid = [float((i % 4) * (i // 4)) for i in range(16)]
    write(out, "fuzz_numbers", u8(6) + count(4) + count(4) + numbers(grid) +
          numbers([0.5, 2, 4]) + count(4) + count(8) + bytes(range(8)))


def main():
    out = Path(sys.argv[1])
    math_seeds(out)
    scene_seeds(out)
    font_seeds(out)
    image_seeds(out)
    number_seeds(out)


if __name__ == "__main__":
    main()
