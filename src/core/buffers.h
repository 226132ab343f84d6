// Array storage for large numeric buffers: allocation that prefers huge pages and an allocator
// that leaves elements uninitialised.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace cv {

// Raw storage for large arrays: big blocks are backed by huge pages where the kernel offers them,
// which halves the cost of first touching a freshly allocated array.
void* allocate_array_bytes(size_t bytes);
void free_array_bytes(void* p) noexcept;

// An allocator whose value-initialisation leaves elements uninitialised, so a buffer that is about
// to be overwritten by a copy is written once, not twice.
template <typename T>
struct UninitAllocator {
  using value_type = T;
  UninitAllocator() = default;
  template <typename U>
  UninitAllocator(const UninitAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(allocate_array_bytes(n * sizeof(T))); }
  void deallocate(T* p, size_t) noexcept { free_array_bytes(p); }
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const UninitAllocator<U>&) const {
    return true;
  }
};

}  // namespace cv
