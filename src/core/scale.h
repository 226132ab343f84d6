// Axis scales and colour norms (one small value type), and values -> lookup-table colours.
#pragma once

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
// negatives give 0). Truncation plus a half test rounds like std::round without a library call.
inline uint8_t lut_index(double u) {
  float scaled = float(u) * 255.0f;
  if (!(scaled > 0)) return 0;
  if (scaled >= 254.5f) return 255;
  int whole = int(scaled);
  return uint8_t(whole + (scaled - float(whole) >= 0.5f ? 1 : 0));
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
    double t = norm_.index() == 0 ? v : norm_.forward(v);
    if (!std::isfinite(t)) return std::nullopt;
    double u = (t - lo_) / span_;
    if (u < 0) u = 0;
    if (u > 1) u = 1;  // NaN passes unchanged
    return MappedColor{u, lut_index(u)};
  }
  // The table entry's four bytes; an index past the table is an internal failure.
  Color entry(uint8_t index) const;
  const SharedBytes& lut() const { return lut_; }

 private:
  SharedBytes lut_;
  ScaleFn norm_;
  double lo_, span_;
};


}  // namespace cv
