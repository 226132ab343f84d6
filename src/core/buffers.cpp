/*
 * Allocates raw array storage: small blocks come from malloc, large ones are aligned to 2 MiB with
 * a huge-page hint, and both are released by free.
 */
#include "core/buffers.h"

#include <sys/mman.h>

#include <cstdlib>

namespace cv {

void* allocate_array_bytes(size_t bytes) {
  constexpr size_t kHugePage = size_t(1) << 21;
  if (bytes < 2 * kHugePage) {
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
  }
  // Rounded up to a multiple of 2 MiB; for example, 5 MiB becomes 6 MiB.
  size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  if (!p) throw std::bad_alloc();
  madvise(p, rounded, MADV_HUGEPAGE);  // advice only: failure changes nothing
  return p;
}

void free_array_bytes(void* p) noexcept { std::free(p); }

}  // namespace cv
