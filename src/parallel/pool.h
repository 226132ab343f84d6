// The one process-wide data-parallel task pool (one worker per core), created on first use.
#pragma once

#include <cstddef>
#include <functional>

namespace cv::parallel {

// Runs body(i) for every i in [0, n) on the pool and returns when all have finished. Tasks must
// write disjoint memory; nesting (a task that calls for_each_index) is allowed.
void for_each_index(size_t n, const std::function<void(size_t)>& body);

// Number of workers the pool runs (the machine's core count).
size_t worker_count();

}  // namespace cv::parallel
