/*
 * Sums one Gaussian kernel per sample at each grid point, falling back to Scott's rule for the
 * bandwidth; large jobs split the grid points across the thread pool.
 */
#include "data/kde.h"

#include <algorithm>
#include <cmath>

#include "parallel/parallel.h"

namespace cv::data {

namespace {

// sqrt(2 pi)
constexpr double kSqrtTwoPi = 2.5066282746310002;

// Grid points per pool task, and the least kernel count that is worth handing to the pool.
constexpr size_t kPointsPerTask = 8;
// With 1000 samples, 50 grid points (50000 kernels) run inline and 100 points (100000) go to the
// pool.
constexpr double kParallelWork = 1 << 16;

}  // namespace

double scott_bandwidth(std::span<const double> samples) {
  const double n = double(samples.size());
  double sum = -0.0;
  for (double x : samples) sum += x;
  const double mean = sum / n;
  double squares = 0.0;
  for (double x : samples) squares += (x - mean) * (x - mean);
  // Population spread: samples {1, 3} give mean 2, squares 2, standard deviation 1 and h = 2^-0.2,
  // about 0.87.
  const double h = std::pow(n, -0.2) * std::sqrt(squares / n);
  return h > 0 ? h : 1.0;
}

std::vector<double> gaussian_kde(std::span<const double> samples, std::span<const double> grid,
                                 double bandwidth) {
  std::vector<double> density(grid.size(), 0.0);
  const size_t n = samples.size();
  if (n == 0) return density;
  // A NaN or non-positive bandwidth falls back to Scott's rule.
  const double h = bandwidth > 0 ? bandwidth : scott_bandwidth(samples);
  // Scales the kernel sum so that the density integrates to one.
  const double norm = 1 / (double(n) * h * kSqrtTwoPi);
  const double* x = samples.data();

  auto point = [&](size_t i) {
    const double g = grid[i];
    double sum = 0.0;
    for (size_t k = 0; k < n; ++k) {
      const double d = (g - x[k]) / h;
      sum += std::exp(-0.5 * (d * d));
    }
    density[i] = norm * sum;
  };
  if (double(n) * double(grid.size()) < kParallelWork) {
    for (size_t i = 0; i < grid.size(); ++i) point(i);
  } else {
    const size_t tasks = (grid.size() + kPointsPerTask - 1) / kPointsPerTask;
    parallel::for_each_index(tasks, [&](size_t t) {
      const size_t end = std::min(grid.size(), (t + 1) * kPointsPerTask);
      for (size_t i = t * kPointsPerTask; i < end; ++i) point(i);
    });
  }
  return density;
}

}  // namespace cv::data
