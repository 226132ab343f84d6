// Every harness runs on a host without fonts, so that runs do not depend on the machine's font
// folders (the host's font files are outside input).
#include "fontless_config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cv::testing::use_fontless_host();
  return 0;
}
