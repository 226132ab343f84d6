#include "parallel/pool.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>

namespace cv::parallel {

void for_each_index(size_t n, const std::function<void(size_t)>& body) {
  if (n == 0) return;
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer cannot see oneTBB's hand-over of tasks between its (uninstrumented) threads
  // and would report every task body; under it the work runs on the calling thread, so that what
  // it checks is the sharing between callers.
  for (size_t i = 0; i < n; ++i) body(i);
  return;
#endif
  if (n == 1) {
    body(0);
    return;
  }
  // Walks over a scene recurse once per group level (up to the scene's depth limit); give the
  // workers the stack a Python thread has, so that the limit holds with any build's frame sizes
  // (sanitizer builds use several times the usual frame).
  static tbb::global_control worker_stack(tbb::global_control::thread_stack_size, 8 << 20);
  tbb::parallel_for(
      tbb::blocked_range<size_t>(0, n, 1),
      [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i != r.end(); ++i) body(i);
      },
      tbb::simple_partitioner());
}

size_t worker_count() { return size_t(tbb::info::default_concurrency()); }

}  // namespace cv::parallel
