/*
 * Binds samples, grid and bandwidth, then evaluates data::gaussian_kde over plain pointer and size
 * pairs inside released, and returns the densities as a Python list.
 */
#include "python/api_kde.h"

#include <vector>

#include "data/data.h"

namespace cv::py {

CV_ENTRY(py_gaussian_kde) {
  static const Signature sig(GAUSSIAN_KDE);
  return guarded([&]() -> PyObject* {
    BoundArgs a;
    F64View samples, grid;
    double bandwidth = 0;
    if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, samples) || !a.convert(1, grid) ||
        !a.convert(2, bandwidth)) {
      return nullptr;
    }
    auto density = released([&] {
      return data::gaussian_kde({samples.data(), samples.size()}, {grid.data(), grid.size()},
                                bandwidth);
    });
    if (!density) return nullptr;
    return to_py(*density);
  });
}

}  // namespace cv::py
