// Contour lines and filled contour images over a regular grid.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_contour_lines);
CV_ENTRY(py_contourf_image);

inline constexpr const char* CONTOUR_LINES_DOC =
    "contour_lines(values, w, h, levels)\n--\n\nIso-lines of a w x h row-major grid as "
    "(level_index, closed, points) with points in (column, row) coordinates; open lines of a "
    "level come before its closed loops. Non-finite samples leave holes.";
inline constexpr const char* CONTOURF_IMAGE_DOC =
    "contourf_image(values, w, h, edges, band_lut, upsample)\n--\n\nFilled contour bands of a "
    "w x h row-major grid as (rgba, W, H): the grid bilinearly upsampled, each pixel coloured "
    "with its band's 4 bytes from band_lut, top row showing the last grid row; values outside "
    "the edges stay transparent.";

}  // namespace cv::py
