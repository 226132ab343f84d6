// One face embedded in a PDF: a Type0 font with Identity-H encoding over a subset of the face that
// keeps its glyph ids, the widths of the glyphs used and a ToUnicode map back to their text.
#pragma once

#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/scene.h"
#include "pdf/object_writer.h"
#include "text/text.h"

namespace cv::pdf {

class PdfFont {
 public:
  // Nothing when the bytes do not hold a readable face at `index`.
  static std::unique_ptr<PdfFont> open(const FontData& font);
  ~PdfFont() = default;
  PdfFont(const PdfFont&) = delete;
  PdfFont& operator=(const PdfFont&) = delete;

  // Marks a glyph as used. The first text given for a glyph (possibly none) is what it maps back
  // to; returns whether that is `text`.
  bool use(uint16_t glyph, std::u16string_view text);
  // Advance width of a glyph in thousandths of the font size (the unit of PDF glyph widths).
  float width(uint16_t glyph) const;

  // Writes the font dictionary as object `id`, with its descendant font, descriptor, subset font
  // program and ToUnicode map. An error description when the face cannot be subset.
  Status embed(PdfObjectWriter& writer, uint32_t id) const;

 private:
  PdfFont() = default;
  std::string postscript_name() const;
  std::string to_unicode_cmap() const;
  std::string width_array() const;

  hb_face_t* face() const { return face_->face(); }
  hb_font_t* hb_font() const { return face_->font(); }  // scaled to units per em
  unsigned upem() const { return face_->upem(); }

  std::shared_ptr<const text::OpenFace> face_;
  std::map<uint16_t, std::u16string> used_;  // glyph id -> text it stands for (may be empty)
};

}  // namespace cv::pdf
