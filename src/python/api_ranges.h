// Finite range scans.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_data_range);
CV_ENTRY(py_positive_range);
CV_ENTRY(py_paired_range);
CV_ENTRY(py_offset_range);

inline constexpr const char* DATA_RANGE_DOC =
    "data_range(values)\n--\n\nMinimum and maximum of the finite values, or None.";
inline constexpr const char* POSITIVE_RANGE_DOC =
    "positive_range(values)\n--\n\nMinimum and maximum of the finite values above zero, or None.";
inline constexpr const char* PAIRED_RANGE_DOC =
    "paired_range(xs, ys)\n--\n\nBounds ((xmin, xmax), (ymin, ymax)) of the vertices whose x and y "
    "are both finite, or None.";
inline constexpr const char* OFFSET_RANGE_DOC =
    "offset_range(values, offsets, two_sided=True)\n--\n\nBounds of values + offsets (and "
    "values - offsets when two_sided) over the finite results, or None.";

}  // namespace cv::py
