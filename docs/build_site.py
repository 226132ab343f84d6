"""Builds the static reference site: the module's reference from its doc strings and type stub,
the guide, and the gallery of example pictures.

    build_site.py OUT_DIR      (CV_BUILD_DIR selects the build folder, default build/)

Pages: _corvanta_core.html (reference), guide.html, gallery.html, index.html; pictures/ holds the
examples' PNG output.
"""
import ast
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
DOCS = ROOT / "docs"
BUILD = ROOT / os.environ.get("CV_BUILD_DIR", "build")
EXAMPLES = ROOT / "examples"
# Pictures of the gallery page: (example script, picture), one per kind of figure.
GALLERY = [
    ("line.py", "line.png"), ("scatter.py", "scatter_1e5.png"), ("histogram.py", "histogram.png"),
    ("heatmap.py", "heatmap.png"), ("hexbin.py", "hexbin.png"), ("kde.py", "kde.png"),
    ("wireframe.py", "wireframe.png"), ("animation.py", "animation.gif"),
    ("text.py", "text.png"),
]


def render_pictures(folder: Path) -> None:
    env = dict(os.environ, CV_BUILD_DIR=str(BUILD))
    subprocess.run([sys.executable, str(EXAMPLES / "gallery.py"), str(folder)], check=True,
                   env=env, stdout=subprocess.DEVNULL)


def summary(script: str) -> str:
    """The first line of an example's doc string."""
    tree = ast.parse((EXAMPLES / script).read_text(encoding="utf-8"))
    return (ast.get_docstring(tree) or script).splitlines()[0]


def guide_text() -> str:
    text = (DOCS / "guide.md").read_text(encoding="utf-8")
    for script in ("line.py", "plotkit.py"):
        code = (EXAMPLES / script).read_text(encoding="utf-8").rstrip()
        text = text.replace("{{examples/" + script + "}}", code)
    return text


def gallery_text() -> str:
    parts = ["# Gallery\n\nOne small runnable script per kind of figure, in `examples/`; "
             "`make demo` renders them all into `out/`. The [guide](guide.html) walks through "
             "the first one.\n"]
    for script, picture in GALLERY:
        parts.append(f"\n## {script}\n\n{summary(script)}\n\n"
                     f'<img src="pictures/{picture}" alt="{summary(script)}" width="640">\n')
    return "".join(parts)


INDEX = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>corvanta-core</title>
<style>
body {{ font-family: system-ui, sans-serif; max-width: 760px; margin: 3em auto; color: #222;
       line-height: 1.5; padding: 0 1em; }}
a {{ color: #1f77b4; }} li {{ margin: .3em 0; }} img {{ max-width: 100%; }}
</style></head><body>
<h1>corvanta-core</h1>
<p>The native core of the corvanta plotting package: scenes of paths, text, math and images;
PNG, SVG, PDF, GIF and APNG output; fonts and shaping; layout and ticks; colour; numeric
kernels.</p>
<ul>
<li><a href="_corvanta_core.html">Reference</a>: every class and function, with units,
allowed values, results and errors.</li>
<li><a href="guide.html">Guide</a>: one figure walked through layout, ticks, scene building and
output.</li>
<li><a href="gallery.html">Gallery</a>: one example script per kind of figure.</li>
</ul>
<img src="pictures/{picture}" alt="{alt}" width="640">
</body></html>
"""


def write_page_module(folder: Path, name: str, markdown: str) -> None:
    """A module whose doc string is a page of the site (the generator renders module docs)."""
    (folder / f"{name}.py").write_text(f"__doc__ = {markdown!r}\n", encoding="utf-8")


def main() -> None:
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else BUILD / "docs"
    sys.path.insert(0, str(BUILD / "python"))
    import pdoc
    import pdoc.render

    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    render_pictures(out / "pictures")
    with tempfile.TemporaryDirectory() as pages:
        write_page_module(Path(pages), "guide", guide_text())
        write_page_module(Path(pages), "gallery", gallery_text())
        sys.path.insert(0, pages)
        pdoc.render.configure(docformat="numpy", show_source=False,
                              footer_text="corvanta-core reference")
        pdoc.pdoc("_corvanta_core", "guide", "gallery", output_directory=out)
    # The generator's own index lists only public module names; ours leads to all three pages.
    script, picture = GALLERY[0]
    (out / "index.html").write_text(INDEX.format(picture=picture, alt=summary(script)),
                                    encoding="utf-8")
    print(f"wrote {out / 'index.html'}")


if __name__ == "__main__":
    main()
