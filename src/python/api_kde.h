// Kernel density estimation.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_gaussian_kde);

inline constexpr const char* GAUSSIAN_KDE_DOC =
    "gaussian_kde(samples, grid, bandwidth)\n--\n\nGaussian kernel density of the samples at each "
    "grid point. A bandwidth that is not positive selects Scott's rule (1.0 when the samples have "
    "no spread).";

}  // namespace cv::py
