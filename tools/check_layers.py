#!/usr/bin/env python3
"""Checks the include graph of src/ against the layering in docs/architecture.md.

A layer includes only itself and layers before it in LAYERS; no renderer includes another; from
outside a layer only its public header `L/L.h` is included (core's headers are all public: they
are the records every layer shares); AGG appears only in raster and Python.h only in python; and
each src/L/CMakeLists.txt declares exactly the layers that L's includes use.

Usage: check_layers.py [SRC_DIR]. Prints one line per fault and exits 1 if there is any.
"""
import re
import sys
from pathlib import Path

LAYERS = ["core", "parallel", "text", "math", "codec", "raster", "svg", "pdf", "layout", "color",
          "data", "python"]
RENDERERS = {"raster", "svg", "pdf"}
# System headers that belong to exactly one layer.
OWNED_SYSTEM_HEADERS = [(re.compile(r"agg_\w+\.h"), "raster"), (re.compile(r"Python\.h"), "python")]
ALL_PUBLIC = {"core"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
DEPS = re.compile(r"\bcv_(\w+)")


def layer_faults(src: Path, layer: str):
    faults, used = [], set()
    rank = LAYERS.index(layer)
    for path in sorted((src / layer).iterdir()):
        if path.suffix not in (".h", ".cpp"):
            continue
        where = path.relative_to(src.parent)
        for kind, target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if kind == "<":
                for pattern, owner in OWNED_SYSTEM_HEADERS:
                    if pattern.fullmatch(target) and owner != layer:
                        faults.append(f"{where}: <{target}> belongs to {owner} only")
                continue
            other = target.split("/")[0]
            if other == layer or other not in LAYERS:
                continue
            used.add(other)
            if LAYERS.index(other) > rank:
                faults.append(f"{where}: {layer} may not include {target} ({other} is a later layer)")
            elif layer in RENDERERS and other in RENDERERS:
                faults.append(f"{where}: renderer {layer} may not include renderer {other} ({target})")
            elif other not in ALL_PUBLIC and target != f"{other}/{other}.h":
                faults.append(f"{where}: {target} is internal to {other}; include {other}/{other}.h")
    return faults, used


def declared_deps(src: Path, layer: str):
    cmake = src / layer / "CMakeLists.txt"
    if not cmake.exists():
        return None
    return {name for name in DEPS.findall(cmake.read_text(encoding="utf-8")) if name in LAYERS} - {layer}


def check(src: Path):
    faults = []
    for layer in LAYERS:
        if not (src / layer).is_dir():
            faults.append(f"src/{layer}: missing layer folder")
            continue
        found, used = layer_faults(src, layer)
        faults += found
        declared = declared_deps(src, layer)
        if declared is None:
            continue
        for name in sorted(declared - used):
            faults.append(f"src/{layer}/CMakeLists.txt: declares cv_{name}, but no include uses it")
        for name in sorted(used - declared):
            faults.append(f"src/{layer}/CMakeLists.txt: includes from {name} without declaring cv_{name}")
    return faults


def main(argv):
    src = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    faults = check(src)
    for fault in faults:
        print(fault)
    print(f"layers: {len(faults)} fault(s)" if faults else "layers: include graph ok")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
