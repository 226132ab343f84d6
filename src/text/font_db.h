// The system font database: the host's faces as its fontconfig configuration lists them, then the
// built-in Liberation Sans faces. Built once, read only afterwards, so queries take no lock.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene.h"

namespace cv::text {

enum class FaceSlant : uint8_t { Normal, Italic, Oblique };

struct FaceRecord {
  std::vector<std::string> families;  // every family name the face lists, first one first
  std::string postscript_name;
  float weight = 400;  // CSS scale (400 regular, 700 bold)
  float width = 100;   // percent of normal
  FaceSlant slant = FaceSlant::Normal;
  std::string path;                 // the font file; empty for a face registered from memory
  std::span<const uint8_t> memory;  // the bytes of a face registered from memory
  uint32_t index = 0;               // face index inside the file
};

class FontDb {
 public:
  void add(FaceRecord face) { faces_.push_back(std::move(face)); }
  const std::vector<FaceRecord>& faces() const { return faces_; }

  // The best face, by CSS font matching (width, then style, then weight), among those listing
  // `family` byte for byte; ties go to the face registered first. Width is always normal.
  const FaceRecord* query(std::string_view family, float weight, bool italic) const;

 private:
  std::vector<FaceRecord> faces_;
};

// Where the host's faces come from when no fontconfig configuration loads.
std::vector<std::string> fallback_font_dirs();

// Lists the faces fontconfig knows. Loads the configuration fontconfig would (FONTCONFIG_FILE
// included); when none loads, scans fallback_font_dirs() instead. Only TrueType and CFF faces are
// listed: every renderer needs their outlines.
std::vector<FaceRecord> host_faces();

// The process-wide database, built on first call: host faces, then the built-in Liberation Sans
// faces (Regular, Bold, Italic, Bold Italic).
const FontDb& font_db();

// The face's whole font file in a new shared buffer, with its index; nothing when the file cannot
// be read or does not hold a face the shaper can open with a Unicode character map (a file that
// is damaged, or was changed after the host's font cache listed it).
std::optional<FontData> read_face_data(const FaceRecord& face);

}  // namespace cv::text
