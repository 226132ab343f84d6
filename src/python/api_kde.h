// Kernel density estimation.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_gaussian_kde);

// Argument positions 0 to 2 in api_kde.cpp follow this order. A bandwidth of 0 or below selects
// Scott's rule, with 1.0 used when all samples are equal. The result has one float per grid point.
inline constexpr EntryPoint GAUSSIAN_KDE{
    "gaussian_kde", "samples: _Floats, grid: _Floats, bandwidth: float", "list[float]",
    R"doc(Gaussian kernel density estimate of the samples, evaluated at each grid point.

Runs without the interpreter lock.

Parameters
----------
samples : array of float
    The data.
grid : array of float
    Where to evaluate the density.
bandwidth : float
    Kernel standard deviation in data units; a value that is not positive
    selects Scott's rule (1.0 when the samples have no spread).

Returns
-------
list of float
    One density per grid point; the density integrates to 1.)doc"};

}  // namespace cv::py
