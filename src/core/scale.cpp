#include "core/scale.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/result.h"

namespace cv {

namespace {

// 10/9: the linear segment's slope, and ln 10.
constexpr double kSymLogLinear = 1.1111111111111112;
constexpr double kLn10 = 2.302585092994046;

double parse_linthresh(std::string_view text) {
  double value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;  // a leading plus is accepted too
  auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || end != last || first == last) return 1.0;
  if (!std::isfinite(value) || !(value > 0)) return 1.0;
  return value;
}

}  // namespace

ScaleFn ScaleFn::parse(std::string_view name) {
  if (name == "log") return LogScale{};
  if (name == "logit") return LogitScale{};
  if (name == "symlog") return SymLogScale{1.0};
  size_t colon = name.find(':');
  if (colon != std::string_view::npos && name.substr(0, colon) == "symlog") {
    return SymLogScale{parse_linthresh(name.substr(colon + 1))};
  }
  return LinearScale{};
}

double ScaleFn::forward(double v) const {
  switch (index()) {
    case 0:
      return v;
    case 1:
      return v > 0 ? std::log10(v) : NAN;
    case 2: {
      double t = std::get<SymLogScale>(*this).linthresh;
      if (std::isnan(v)) return NAN;
      if (std::fabs(v) <= t) return v * kSymLogLinear;
      double sign = v < 0 ? -1.0 : 1.0;
      return sign * t * (std::log(std::fabs(v) / t) / kLn10 + kSymLogLinear);
    }
    default:
      return (v > 0 && v < 1) ? std::log10(v / (1 - v)) : NAN;
  }
}

ColorMapper::ColorMapper(SharedBytes lut, std::string_view norm, double vmin, double vmax)
    : lut_(std::move(lut)), norm_(ScaleFn::parse(norm)) {
  double lo = norm_.forward(vmin), hi = norm_.forward(vmax);
  lo_ = lo;
  span_ = lo < hi ? hi - lo : 1.0;
}

Color ColorMapper::entry(uint8_t index) const {
  size_t need = size_t(index) * 4 + 4;
  size_t len = lut_ ? lut_->size() : 0;
  if (len < need) fail_internal(index_message(need - 1, len));
  const uint8_t* p = lut_->data() + size_t(index) * 4;
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace cv
