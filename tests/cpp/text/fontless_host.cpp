// Every test of this binary runs on a host without fonts: fontconfig gets a configuration that
// loads and lists no font folders, set before anything touches the font database.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class FontlessHost : public ::testing::Environment {
 public:
  void SetUp() override {
    auto dir =
        std::filesystem::temp_directory_path() / ("cv-fontless-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto conf = dir / "fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                        << (dir / "cache").string() << "</cachedir></fontconfig>\n";
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    // Death tests end their process with exit(), past TearDown: clean up at exit instead.
    static std::filesystem::path folder;
    folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
  }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new FontlessHost);

}  // namespace
