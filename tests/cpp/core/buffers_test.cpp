#include "core/buffers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace cv {
namespace {

TEST(ArrayBytes, LargeBlocksAreHugePageAlignedAndEveryBlockIsWritable) {
  constexpr size_t kHugePage = size_t(1) << 21;
  for (size_t bytes : {size_t(0), size_t(1), 2 * kHugePage - 1, 2 * kHugePage, 5 * kHugePage + 3}) {
    auto* p = static_cast<uint8_t*>(allocate_array_bytes(bytes));
    ASSERT_NE(p, nullptr);
    if (bytes >= 2 * kHugePage) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kHugePage, 0u);
    }
    if (bytes) {
      p[0] = 1, p[bytes - 1] = 2;  // both ends belong to the block
    }
    free_array_bytes(p);
  }
}

TEST(UninitAllocator, VectorsKeepWhatIsWrittenAndGrow) {
  std::vector<double, UninitAllocator<double>> values(3);
  values[0] = 1.5, values[2] = -2.0;
  values.resize(600000, 7.0);  // large enough for the huge-page path; new items take the value
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[2], -2.0);
  EXPECT_EQ(values[599999], 7.0);
}

}  // namespace
}  // namespace cv
