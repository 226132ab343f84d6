// One-dimensional Gaussian kernel density on a grid of points.
#pragma once

#include <span>
#include <vector>

namespace cv::data {

// Scott's rule, pow(n, -0.2) times the population standard deviation; 1.0 when that is not
// positive (no spread, or NaN in the data). Needs at least one sample.
double scott_bandwidth(std::span<const double> samples);

// Density at each grid point with bandwidth h (Scott's rule unless `bandwidth` is positive). Each
// point sums its kernels in sample order, so results do not depend on how the work is split.
std::vector<double> gaussian_kde(std::span<const double> samples, std::span<const double> grid,
                                 double bandwidth);

}  // namespace cv::data
