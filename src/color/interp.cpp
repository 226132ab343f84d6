/*
 * Builds 256-entry colormap tables from colour stops. The stops are sorted by position, converted
 * into the chosen working space, interpolated linearly there at each sample position, and
 * converted back to bytes. total_order_key gives the sort a strict order even for NaN and
 * signed-zero positions, and to_space and from_space are matching conversions for each StopSpace.
 */
#include "color/interp.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "core/result.h"

namespace cv::color {

namespace {

// Maps a double's bits to an unsigned key whose order is IEEE total order (-NaN < -inf < ... <
// -0 < +0 < ... < +inf < +NaN).
uint64_t total_order_key(double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  // Negative values have every bit flipped, so larger magnitudes sort lower; non-negative values
  // get the sign bit set, so they sort above all negatives.
  return (bits >> 63) ? ~bits : bits | (uint64_t(1) << 63);
}

Vec3 to_space(Rgb8 c, StopSpace space) {
  switch (space) {
    case StopSpace::Lab:
      return srgb_to_lab(c);
    case StopSpace::Linear:
      return srgb_to_linear(c);
    case StopSpace::Srgb:
      return {c[0] / 255.0, c[1] / 255.0, c[2] / 255.0};
    case StopSpace::Oklab:
      break;
  }
  return srgb_to_oklab(c);
}

Rgb8 from_space(const Vec3& v, StopSpace space) {
  switch (space) {
    case StopSpace::Lab:
      return lab_to_srgb(v);
    case StopSpace::Linear:
      return linear_to_srgb(v);
    case StopSpace::Srgb:
      return {unit_to_byte(v[0]), unit_to_byte(v[1]), unit_to_byte(v[2])};
    case StopSpace::Oklab:
      break;
  }
  return oklab_to_srgb(v);
}

}  // namespace

StopSpace parse_stop_space(std::string_view name) {
  if (name == "lab") return StopSpace::Lab;
  if (name == "linear") return StopSpace::Linear;
  if (name == "srgb") return StopSpace::Srgb;
  return StopSpace::Oklab;
}

ColormapTable table_from_stops(std::vector<ColorStop> stops, StopSpace space) {
  if (stops.empty()) fail_internal("table_from_stops needs at least one stop");
  std::stable_sort(stops.begin(), stops.end(), [](const ColorStop& a, const ColorStop& b) {
    return total_order_key(a.position) < total_order_key(b.position);
  });
  std::vector<Vec3> colors(stops.size());
  for (size_t k = 0; k < stops.size(); ++k) colors[k] = to_space(stops[k].color, space);

  const double first = stops.front().position, last = stops.back().position;
  ColormapTable table;
  for (size_t i = 0; i < table.size(); ++i) {
    double t = double(i) / 255.0;
    // Starts as the last stop's colour, which is kept when t is at or past the last position or
    // when no stop position reaches t.
    Vec3 c = colors.back();
    if (t <= first) {
      c = colors.front();
    } else if (!(t >= last)) {
      for (size_t k = 1; k < stops.size(); ++k) {
        double hi = stops[k].position;
        if (!(hi >= t)) continue;  // a NaN position never matches
        double lo = stops[k - 1].position;
        // The interval chosen is the first whose upper position reaches t, so with two stops at
        // one position p, samples up to p blend into the first and samples past p start from the
        // second: a hard edge. Example with stops at 0.25 and 0.75, i = 128: t = 0.50196 and f =
        // (0.50196 - 0.25) / 0.5 = 0.5039.
        double f = hi > lo ? (t - lo) / (hi - lo) : 0.0;
        for (size_t ch = 0; ch < 3; ++ch) {
          c[ch] = colors[k - 1][ch] + f * (colors[k][ch] - colors[k - 1][ch]);
        }
        break;
      }
    }
    table[i] = from_space(c, space);
  }
  return table;
}

}  // namespace cv::color
