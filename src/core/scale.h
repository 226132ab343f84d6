// Axis scales and colour norms (one small value type), and values -> lookup-table colours.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/scene.h"

namespace cv {

struct LinearScale {};
struct LogScale {};  // base 10
struct SymLogScale {
  double linthresh = 1.0;
};
struct LogitScale {};  // base 10

struct ScaleFn : std::variant<LinearScale, LogScale, SymLogScale, LogitScale> {
  using variant::variant;
  // Exact, case-sensitive; an unrecognised name means linear.
  static ScaleFn parse(std::string_view name);
  // The forward transform; NaN marks a value the scale cannot show.
  double forward(double v) const;
};

// u in single precision times 255, rounded half away from zero, saturated into 0..255 (NaN and
// negatives give 0). The clamps use the SSE min/max instructions, whose NaN rule (the second
// operand wins) sends NaN to 0, so random data costs no mispredicted branches; truncation plus a
// half test rounds like std::round without a library call.
inline uint8_t lut_index(double u) {
  __m128 scaled = _mm_set_ss(float(u) * 255.0f);
  scaled = _mm_min_ss(_mm_max_ss(scaled, _mm_setzero_ps()), _mm_set_ss(255.0f));
  float c = _mm_cvtss_f32(scaled);
  int whole = int(c);
  return uint8_t(whole + (c - float(whole) >= 0.5f ? 1 : 0));
}

struct MappedColor {
  double u;       // normalised value in [0, 1]
  uint8_t index;  // entry of the lookup table
};

// Values to entries of a 256-entry RGBA lookup table (entry i at bytes 4i..4i+3).
class ColorMapper {
 public:
  ColorMapper(SharedBytes lut, std::string_view norm, double vmin, double vmax);

  // No value when the transformed value is NaN or infinite.
  std::optional<MappedColor> map(double v) const {
    double t = transform(v);
    if (!std::isfinite(t)) return std::nullopt;
    double u = normalise(t);
    return MappedColor{u, lut_index(u)};
  }
  // The entry index of a value, or NO_COLOR; free of branches on the data for the linear norm.
  static constexpr uint16_t NO_COLOR = 256;
  uint16_t entry_index(double v) const {
    double t = transform(v);
    uint16_t index = lut_index((t - lo_) / span_);  // lut_index clamps as normalise would
    return std::isfinite(t) ? index : NO_COLOR;
  }
  // entry_index of n values into out; four at a time with SSE2 under the linear norm.
  void entry_indices(const double* values, size_t n, uint16_t* out) const;
  // The table entry's four bytes; an index past the table is an internal failure.
  Color entry(uint8_t index) const;
  const SharedBytes& lut() const { return lut_; }

 private:
  double transform(double v) const { return norm_.index() == 0 ? v : norm_.forward(v); }
  // (t - lo) / span clamped to [0, 1]; NaN passes unchanged.
  double normalise(double t) const {
    double u = (t - lo_) / span_;
    u = u < 0 ? 0 : u;
    return u > 1 ? 1 : u;
  }

  SharedBytes lut_;
  ScaleFn norm_;
  double lo_, span_;
};

}  // namespace cv
