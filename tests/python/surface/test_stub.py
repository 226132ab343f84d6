"""The type stub matches what the module reports; a strict type checker accepts the examples."""
import ast
import inspect
import os
import subprocess
import sys
from pathlib import Path

import pytest

import _corvanta_core as core

ROOT = Path(__file__).resolve().parents[3]
MODULE_DIR = Path(core.__file__).parent
STUB = MODULE_DIR / "_corvanta_core.pyi"


def stub_tree():
    return ast.parse(STUB.read_text(encoding="utf-8"))


def text_signature(fn, method):
    """The text signature CPython would report for a stub definition."""
    args = fn.args.args[1:] if method else fn.args.args
    defaults = [None] * (len(args) - len(fn.args.defaults)) + fn.args.defaults
    parts = ["$self"] if method else []
    keyword_only = list(zip(fn.args.kwonlyargs, fn.args.kw_defaults))
    for arg, default in zip(args, defaults):
        parts.append(arg.arg if default is None else f"{arg.arg}={ast.unparse(default)}")
    if keyword_only:
        parts.append("*")
    for arg, default in keyword_only:
        parts.append(arg.arg if default is None else f"{arg.arg}={ast.unparse(default)}")
    return "(" + ", ".join(parts) + ")"


def canonical(signature):
    """A text signature with its defaults written in one literal style."""
    fn = ast.parse(f"def f{signature.replace('$self', 'self_')}: pass").body[0]
    return ast.unparse(fn.args)


def is_property(fn):
    return any(isinstance(d, ast.Name) and d.id == "property" for d in fn.decorator_list)


def test_stub_and_marker_sit_beside_the_module():
    assert STUB.is_file() and (MODULE_DIR / "py.typed").is_file()


def test_stub_signatures_equal_the_modules_text_signatures():
    tree = stub_tree()
    functions = {n.name: n for n in tree.body if isinstance(n, ast.FunctionDef)}
    classes = {n.name: n for n in tree.body
               if isinstance(n, ast.ClassDef) and not n.name.startswith("_")}
    all_node = next(n for n in tree.body
                    if isinstance(n, ast.Assign) and n.targets[0].id == "__all__")
    assert ast.literal_eval(all_node.value) == core.__all__
    assert set(functions) | set(classes) == set(core.__all__)

    for name, fn in functions.items():
        # Tuple defaults, quoted strings and None all survive the round trip.
        assert canonical(text_signature(fn, method=False)) == \
            canonical(getattr(core, name).__text_signature__), name

    scene = classes["Scene"]
    methods = {n.name: n for n in scene.body if isinstance(n, ast.FunctionDef)}
    init = methods.pop("__init__")
    constructor = text_signature(init, method=True).replace("$self, ", "")
    assert canonical(constructor) == canonical(core.Scene.__text_signature__)
    properties = {name for name, fn in methods.items() if is_property(fn)}
    assert properties == {"width", "height"}
    exported = {n for n in dir(core.Scene) if not n.startswith("__")}
    assert set(methods) == exported
    for name in set(methods) - properties:
        assert canonical(text_signature(methods[name], method=True)) == \
            canonical(getattr(core.Scene, name).__text_signature__), name

    # The result classes' attributes are exactly their read-only properties.
    for cls in ("Rect", "AxesLayout", "Layout"):
        declared = {n.name for n in classes[cls].body if isinstance(n, ast.FunctionDef)}
        assert declared == {n for n in dir(getattr(core, cls)) if not n.startswith("__")}, cls


def test_every_entry_point_documents_itself():
    # A reference entry: purpose, then at least one of the sections, for every call with
    # parameters; and the Python-visible signature parses.
    classes = ("Rect", "AxesLayout", "Layout")
    callables = [getattr(core, n) for n in core.__all__ if n not in classes]
    callables += [getattr(core.Scene, n) for n in dir(core.Scene)
                  if not n.startswith("__") and callable(getattr(core.Scene, n))]
    for obj in callables:
        doc = inspect.getdoc(obj)
        assert doc and len(doc.splitlines()[0]) > 10, obj
        params = [p for p in inspect.signature(obj).parameters if p != "self"]
        if len(params) > 1:
            assert "Parameters\n----------" in doc or "Returns\n-------" in doc, obj


# Lines mypy must reject: each `type: ignore` would be reported as unused (a strict-mode error)
# if the stub's types were loose enough to accept the line.
PRECISION_CHECKS = '''
import numpy as np
import _corvanta_core as core

scene = core.Scene(100, 100)
scene.add_path([(0, 0), (1, 1)], stroke_color=(0, 0, 0, 255), cap="round")
width, height, rgba = scene.to_rgba(dpi=72)
size: int = width * height + len(rgba)
scene.add_line_xform(np.linspace(0, 1, 5), [0.0, 1.0], 1, 0, 1, 0, (0, 0, 0, 255))
ticks: list[tuple[float, str]] = core.nice_ticks(0, 1)
layout = core.solve_layout(100, 100, 1, 1, [(0.0,) * 9])
right: float = layout.axes[0].plot.x1
scene.add_path([(0, 0)], cap="ROUND")  # type: ignore[arg-type]
scene.add_path([(0, 0)], stroke_color=(0, 0, 0))  # type: ignore[arg-type]
scene.add_path([(0, 0)], stroke_color=[0, 0, 0, 255])  # type: ignore[arg-type]
core.simulate_cvd((1, 2, 3), "Protanopia")  # type: ignore[arg-type]
core.set_mathtext_fontset("cm")  # type: ignore[arg-type]
bad: str = core.data_range([1.0])  # type: ignore[assignment]
scene.width = 3.0  # type: ignore[misc]
'''


def test_mypy_strict_accepts_the_examples_and_rejects_misuse(tmp_path):
    pytest.importorskip("mypy")
    checks = tmp_path / "precision_checks.py"
    checks.write_text(PRECISION_CHECKS, encoding="utf-8")
    env = dict(os.environ, MYPYPATH=str(MODULE_DIR))
    result = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental",
         "--cache-dir", str(tmp_path / "cache"), str(ROOT / "examples"), str(checks)],
        capture_output=True, text=True, env=env, cwd=ROOT)
    assert result.returncode == 0, result.stdout + result.stderr


def explicit_defaults(fn, given=()):
    """Keyword arguments naming every default that the text signature shows, past `given`."""
    params = [p for p in inspect.signature(fn).parameters.values() if p.name != "self"]
    return {p.name: p.default for p in params[len(given):]
            if p.default is not inspect.Parameter.empty}


@pytest.mark.parametrize("call, args", [
    ("nice_ticks", (0.0, 97.0)),
    ("offset_range", ([1.0, 5.0], [0.5, 2.0])),
    ("histogram", ([1.0, 2.0, 2.5, 9.0], 3)),
    ("list_colormaps", ()),
    ("solve_layout", (400.0, 300.0, 1, 2, [(10.0,) * 9] * 2)),
])
def test_binder_defaults_are_the_signatures_defaults(call, args):
    fn = getattr(core, call)
    omitted, explicit = fn(*args), fn(*args, **explicit_defaults(fn, args))
    if call == "solve_layout":
        omitted, explicit = ([repr(a.plot) for a in layout.axes] for layout in (omitted, explicit))
    assert omitted == explicit


@pytest.mark.parametrize("method, args", [
    ("add_text", (10.0, 20.0, "Ag", 12.0)),
    ("add_path", ([(0.0, 0.0), (30.0, 20.0), (5.0, 25.0)], (200, 0, 0, 255))),
    ("add_line_xform", ([0.0, 1.0, 2.0], [0.0, 2.0, 1.0], 10.0, 2.0, -8.0, 28.0,
                        (0, 0, 200, 255))),
    ("add_markers_xform", ([0.5, 1.5], [1.0, 2.0], 10.0, 2.0, -8.0, 28.0, "s", 6.0,
                           (0, 150, 0, 255))),
    ("begin_group", (1.0, 0.0, 0.0, 1.0, 2.0, 3.0)),
])
def test_scene_defaults_are_the_signatures_defaults(method, args):
    pictures = []
    for keywords in ({}, explicit_defaults(getattr(core.Scene, method), args)):
        scene = core.Scene(40, 30)
        getattr(scene, method)(*args, **keywords)
        scene.add_path([(0, 0), (40, 30)], stroke_color=(0, 0, 0, 255))
        scene.end_group()
        pictures.append(scene.to_rgba(**explicit_defaults(core.Scene.to_rgba)))
    assert pictures[0] == pictures[1]
    assert pictures[0][:2] == (111, 83)  # to_rgba's default dpi is 200
