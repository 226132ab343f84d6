// One face opened for math layout: character lookup, advances, ink boxes, outlines and the MATH
// table (constants, italic corrections, kerning, vertical variants). Values come back in points
// at the size asked for: font units × size ÷ units per em.
#pragma once

#include <hb-ot.h>
#include <hb.h>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/scene.h"
#include "text/text.h"

namespace cv::math {

// Ink box in font units, y up.
struct GlyphBounds {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

// Corners for math_kern, in the MATH table's order.
enum class KernCorner { TopRight = 0, TopLeft = 1, BottomRight = 2, BottomLeft = 3 };

class MathFont {
 public:
  // Nothing when the buffer does not hold a face.
  static std::optional<MathFont> open(const FontData& font);

  const FontData& data() const { return data_; }
  double scale(double size) const { return size / face_->upem(); }
  bool has_math() const { return has_math_; }

  // The glyph a Unicode character map gives c; 0 (none) when unmapped.
  uint32_t glyph(char32_t c) const;
  double advance(uint32_t glyph, double size) const;
  GlyphBounds bounds(uint32_t glyph) const;
  double italic(uint32_t glyph, double size) const;
  double math_kern(uint32_t glyph, KernCorner corner, double height, double size) const;
  // The first vertical variant at least `min_height` tall, else the tallest; the glyph itself
  // when it has none.
  uint32_t vertical_variant(uint32_t glyph, double size, double min_height) const;

  // A MATH constant in font units (percentages as they stand); nothing without a MATH table.
  std::optional<double> constant(hb_ot_math_constant_t which) const;

  // The outline at `size`, its origin at (dx, dy), y flipped to point down.
  Path outline(uint32_t glyph, double size, double dx, double dy) const;

 private:
  // Values a formula asks for again and again (a CFF face interprets a glyph's charstring for
  // each ink box), kept for the life of this object and its copies.
  struct Memo {
    std::array<std::optional<double>, HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT + 1>
        constants;
    std::unordered_map<uint32_t, GlyphBounds> bounds;
  };

  FontData data_;
  std::shared_ptr<const text::OpenFace> face_;
  bool has_math_ = false;
  std::shared_ptr<Memo> memo_;
};

}  // namespace cv::math
