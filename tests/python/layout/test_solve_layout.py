"""solve_layout through the module and its read-only result classes."""
import math

import pytest

import _corvanta_core as core

NO_BANDS = (0.0,) * 9


def single(width=110.0, height=60.0, bands=NO_BANDS, **kwargs):
    return core.solve_layout(width, height, 1, 1, [bands], **kwargs)


def as_tuple(rect):
    return (rect.x, rect.y, rect.w, rect.h)


def test_classes_are_registered_after_scene_with_their_docs():
    assert core.__all__[:4] == ["Scene", "Rect", "AxesLayout", "Layout"]
    assert core.Rect.__doc__ == (
        "An axis-aligned rectangle `(x, y, w, h)` returned by [`solve_layout`]."
    )
    assert core.AxesLayout.__doc__ == "Computed rectangles for one axes."
    assert core.Layout.__doc__ == "The full solved figure layout."
    for cls in (core.Rect, core.AxesLayout, core.Layout):
        assert cls.__module__ == "builtins"
        with pytest.raises(TypeError):
            cls()


def test_rect_attributes_and_repr():
    cell = single().axes[0].cell
    assert as_tuple(cell) == (5.0, 5.0, 100.0, 50.0)
    assert (cell.x1, cell.y1) == (105.0, 55.0)
    assert repr(cell) == "Rect(x=5.00, y=5.00, w=100.00, h=50.00)"


@pytest.mark.parametrize(
    "layout, text",
    [
        (lambda: single(width=math.inf).axes[0].cell, "Rect(x=5.00, y=5.00, w=inf, h=50.00)"),
        (lambda: single(bands=(math.nan,) + NO_BANDS[1:]).axes[0].title,
         "Rect(x=5.00, y=5.00, w=100.00, h=NaN)"),
        (lambda: single(width=6, legend_w=20).legend, "Rect(x=-15.00, y=5.00, w=20.00, h=50.00)"),
        (lambda: single(width=10.125 + 10).axes[0].cell, "Rect(x=5.00, y=5.00, w=10.12, h=50.00)"),
    ],
)
def test_rect_repr_of_unusual_values(layout, text):
    assert repr(layout()) == text


def test_results_are_fresh_read_only_copies():
    layout = single()
    axes = layout.axes
    assert axes is not layout.axes and axes[0] is not layout.axes[0]
    assert layout.axes[0].plot is not layout.axes[0].plot
    assert layout.suptitle is not layout.suptitle
    axes.clear()
    assert len(layout.axes) == 1
    for obj, name in [(layout, "axes"), (layout, "legend"), (layout.axes[0], "plot"),
                      (layout.axes[0].cell, "x"), (layout.axes[0].cell, "x1")]:
        with pytest.raises(AttributeError):
            setattr(obj, name, None)
    assert repr(layout.axes[0]).startswith("<builtins.AxesLayout object at ")
    assert repr(layout).startswith("<builtins.Layout object at ")


def test_every_rectangle_of_a_cell():
    bands = (10, 12, 14, 8, 20, 15, 0, 30, 5)
    a = single(400, 300, bands).axes[0]
    rects = {name: as_tuple(getattr(a, name)) for name in
             ("cell", "plot", "title", "xlabel", "ylabel", "x_tick", "y_tick", "cbar")}
    assert rects == {
        "cell": (5, 5, 390, 290),
        "plot": (49, 15, 326, 260),
        "title": (5, 5, 390, 10),
        "xlabel": (49, 283, 326, 12),
        "ylabel": (5, 5, 14, 290),
        "x_tick": (49, 275, 326, 8),
        "y_tick": (19, 15, 20, 260),
        "cbar": (380, 5, 15, 290),
    }


def test_keywords_ratios_spans_and_figure_bands():
    layout = core.solve_layout(
        width=510, height=400, nrows=2, ncols=2, cells=[(5,) + NO_BANDS[1:]],
        outer_margin=5, hspace=20, wspace=10, suptitle_h=30, legend_w=100,
        spans=[(0, 0, 2, 1), (1, 1, 1, 1), (9, 9, 0, 0)], width_ratios=[1, 3], height_ratios=None,
    )
    # 400 points of column area with a 10-point gap: 97.5 and 292.5, the second at 107.5.
    cells = [as_tuple(a.cell) for a in layout.axes]
    assert cells == [(5, 35, 97.5, 360), (112.5, 225, 292.5, 170), (112.5, 225, 292.5, 170)]
    assert as_tuple(layout.axes[0].plot) == (5, 40, 97.5, 355)
    assert as_tuple(layout.axes[1].plot) == cells[1]  # past the end of cells: no bands
    assert as_tuple(layout.suptitle) == (5, 5, 500, 30)
    assert as_tuple(layout.legend) == (405, 35, 100, 360)


@pytest.mark.parametrize("ratios", [[1], [1, 2, 3], [1, 0], [1, -2], [1, math.nan], [math.inf, 1]])
def test_unusable_ratios_give_equal_columns(ratios):
    layout = core.solve_layout(210, 100, 1, 2, [], width_ratios=ratios)
    assert [a.cell.w for a in layout.axes] == [100.0, 100.0]


def test_empty_spans_give_no_axes_but_figure_bands():
    layout = core.solve_layout(210, 100, 2, 2, [], suptitle_h=10, legend_w=20, spans=[])
    assert layout.axes == []
    assert as_tuple(layout.suptitle) == (5, 5, 200, 10)
    assert as_tuple(layout.legend) == (185, 15, 20, 80)


@pytest.mark.parametrize("nrows, ncols", [(0, 0), (0, 1), (1, 0)])
def test_zero_rows_or_columns_count_as_one(nrows, ncols):
    layout = core.solve_layout(110, 60, nrows, ncols, [])
    assert [as_tuple(a.cell) for a in layout.axes] == [(5, 5, 100, 50)]


@pytest.mark.parametrize(
    "kwargs, error, text",
    [
        (dict(width="1"), TypeError, r"^argument 'width': "),
        (dict(nrows=-1), OverflowError, r"^out of range integral type conversion attempted$"),
        (dict(ncols=1.0), TypeError, r"^argument 'ncols': "),
        (dict(cells="abc"), TypeError, r"^argument 'cells': a str is not accepted"),
        (dict(cells=[[0.0] * 9]), TypeError,
         r"^argument 'cells': 'list' object is not an instance of 'tuple'$"),
        (dict(cells=[(0.0,) * 8]), ValueError,
         r"^expected tuple of length 9, but got tuple of length 8$"),
        (dict(cells=[NO_BANDS[:8] + ("x",)]), TypeError, r"^argument 'cells': "),
        (dict(cells=None), TypeError,
         r"^argument 'cells': 'None' is not an instance of 'Sequence'$"),
        (dict(outer_margin=None), TypeError, r"^argument 'outer_margin': "),
        (dict(legend_w="1"), TypeError, r"^argument 'legend_w': "),
        (dict(spans=[(0, 0, 1)]), ValueError,
         r"^expected tuple of length 4, but got tuple of length 3$"),
        (dict(spans=[(0, -1, 1, 1)]), OverflowError,
         r"^out of range integral type conversion attempted$"),
        (dict(spans="ab"), TypeError, r"^argument 'spans': "),
        (dict(width_ratios=["a"]), TypeError, r"^argument 'width_ratios': "),
        (dict(height_ratios=1.0), TypeError, r"^argument 'height_ratios': "),
    ],
)
def test_argument_errors(kwargs, error, text):
    args = dict(width=100, height=100, nrows=1, ncols=1, cells=[NO_BANDS])
    args.update(kwargs)
    with pytest.raises(error, match=text):
        core.solve_layout(**args)


@pytest.mark.huge_alloc
@pytest.mark.parametrize("nrows, ncols", [(2**40, 1), (1, 2**62), (2**63, 2**63)])
def test_grid_too_large_to_allocate_is_a_memory_error(nrows, ncols):
    with pytest.raises(MemoryError):
        core.solve_layout(100, 100, nrows, ncols, [])
