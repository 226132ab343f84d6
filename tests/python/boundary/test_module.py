"""The module's public surface: names, order, classes and signatures."""
import inspect

import _corvanta_core as core

# The registration order of every function the module can export.
ALL_FUNCTIONS = [
    "nice_ticks", "cube_screen_bbox", "project3d", "solve_layout", "data_range",
    "positive_range", "paired_range", "offset_range", "histogram", "map_colors",
    "scenes_to_gif", "scenes_to_apng", "set_sans_serif", "get_sans_serif",
    "set_mathtext_fontset", "get_mathtext_fontset", "resolved_font_name",
    "resolved_font_variants", "body_font_bytes", "contour_lines", "contourf_image", "hist2d",
    "gaussian_kde", "hexbin", "colormap_table", "colormap_table_from_stops",
    "categorical_palette", "list_colormaps", "list_palettes", "colormap_rgba_lut",
    "srgb_to_oklab", "oklab_to_srgb", "srgb_to_oklch", "oklch_to_srgb", "srgb_to_lab",
    "lab_to_srgb", "srgb_to_xyz", "xyz_to_srgb", "srgb_to_linear", "linear_to_srgb",
    "srgb_to_cam16ucs", "cam16ucs_to_srgb", "cam16ucs_distance", "simulate_cvd",
    "cvd_safety_ratio", "perceptual_uniformity",
]
ALL_CLASSES = ["Scene", "Rect", "AxesLayout", "Layout"]


def test_all_lists_classes_then_functions_in_registration_order():
    assert core.__all__ == ALL_CLASSES + ALL_FUNCTIONS
    public = {n for n in dir(core) if not n.startswith("_")}
    assert public == set(core.__all__)  # no stray public names (the internal failure type included)


def test_classes_live_in_builtins():
    for name in (n for n in core.__all__ if n in ALL_CLASSES):
        cls = getattr(core, name)
        assert cls.__module__ == "builtins"
        assert cls.__name__ == name


def test_every_callable_reports_its_signature():
    for name in core.__all__:
        obj = getattr(core, name)
        if name in ALL_CLASSES:
            continue
        assert obj.__text_signature__.startswith("(")  # the doc string's signature line
        inspect.signature(obj)
    sig = inspect.signature(core.offset_range)
    assert list(sig.parameters) == ["values", "offsets", "two_sided"]
    assert sig.parameters["two_sided"].default is True
    assert core.Scene.add_path.__text_signature__.startswith("($self, points")
    add_path = inspect.signature(core.Scene.add_path)
    assert add_path.parameters["cap"].default == "butt"
    assert list(add_path.parameters)[:2] == ["self", "points"]


def test_internal_failure_derives_from_base_exception_only():
    scene = core.Scene(10, 10)
    try:
        scene.add_colormapped_image([0.0], 2, 2, 0.0, 1.0, bytes(1024), True, 0, 0, 1, 1)
    except BaseException as e:  # noqa: B036 - the point of the test
        caught = e
    assert not isinstance(caught, Exception)
    assert type(caught).__name__ == "InternalFailure"
    assert type(caught).__module__ == "_corvanta_core"
