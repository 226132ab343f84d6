// A host without fonts: fontconfig gets a configuration that loads and lists no font folders, so
// only the built-in faces exist. Used by the text tests and the fuzz harnesses.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace cv::testing {

// Writes the configuration into a fresh temporary folder, points FONTCONFIG_FILE at it and removes
// the folder at exit (death tests end their process with exit(), past any tear-down). Call before
// anything touches the font database.
inline void use_fontless_host() {
  auto dir =
      std::filesystem::temp_directory_path() / ("cv-fontless-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto conf = dir / "fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                      << (dir / "cache").string() << "</cachedir></fontconfig>\n";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  static std::filesystem::path folder;
  folder = dir;
  std::atexit([] { std::filesystem::remove_all(folder); });
}

}  // namespace cv::testing
