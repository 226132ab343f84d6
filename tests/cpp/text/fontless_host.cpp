// Every test of this binary runs on a host without fonts, set up before anything touches the font
// database.
#include <gtest/gtest.h>

#include "fontless_config.h"

namespace {

class FontlessHost : public ::testing::Environment {
 public:
  void SetUp() override { cv::testing::use_fontless_host(); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new FontlessHost);

}  // namespace
