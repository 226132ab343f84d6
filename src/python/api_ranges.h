// Finite range scans.
#pragma once

#include "python/module.h"

namespace cv::py {

// Converts one float array and returns bounds_to_py of data::data_range, so None means that scan
// reported no bounds.
CV_ENTRY(py_data_range);
// Same path as py_data_range with data::positive_range as the scan; both come from one template
// parameterised on the scan function.
CV_ENTRY(py_positive_range);
// Passes the smaller of the two lengths to data::paired_range and builds its nested tuple itself
// rather than through bounds_to_py.
CV_ENTRY(py_paired_range);
// two_sided is argument 2 and defaults to True in the signature; the count follows the shorter of
// values and offsets.
CV_ENTRY(py_offset_range);

inline constexpr EntryPoint DATA_RANGE{"data_range", "values: _Floats",
                                       "tuple[float, float] | None",
                                       R"doc(Minimum and maximum of the finite values.

Returns
-------
(min, max), or None when no value is finite.)doc"};
inline constexpr EntryPoint POSITIVE_RANGE{
    "positive_range", "values: _Floats", "tuple[float, float] | None",
    R"doc(Minimum and maximum of the finite values above zero (a log axis's range).

Returns
-------
(min, max), or None when no value is finite and positive.)doc"};
inline constexpr EntryPoint PAIRED_RANGE{"paired_range", "xs: _Floats, ys: _Floats",
                                         "tuple[tuple[float, float], tuple[float, float]] | None",
                                         R"doc(Bounds of the points whose x and y are both finite.

Parameters
----------
xs, ys : array of float
    Coordinates; the shorter array sets the point count.

Returns
-------
((xmin, xmax), (ymin, ymax)), or None when no point is finite.)doc"};
inline constexpr EntryPoint OFFSET_RANGE{
    "offset_range", "values: _Floats, offsets: _Floats, two_sided: bool = True",
    "tuple[float, float] | None",
    R"doc(Range of values + offsets (and values - offsets when two-sided), as error bars need.

Parameters
----------
values, offsets : array of float
    Centres and offsets; the shorter array sets the count.
two_sided : bool
    Include values - offsets as well.

Returns
-------
(min, max) over the finite results, or None when there is none.)doc"};

}  // namespace cv::py
