#include "color/cvd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/quoted.h"

namespace cv::color {

namespace {

using Mat3 = std::array<Vec3, 3>;

// Machado, Oliveira and Fernandes (2009) at severity 1.0, on linear-light RGB columns.
constexpr Mat3 kSimulation[3] = {
    {{{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {{{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.01182, 0.04294, 0.968881}}},
    {{{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.3039}}},
};

constexpr size_t kMaxSamples = 16;
constexpr double kNegligible = 1e-9;

// Smallest pairwise CAM16-UCS distance (infinity for fewer than two colours).
double min_pair_distance(const std::vector<Rgb8>& colors) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < colors.size(); ++i) {
    for (size_t j = i + 1; j < colors.size(); ++j) {
      best = std::min(best, cam16ucs_distance(colors[i], colors[j]));
    }
  }
  return best;
}

}  // namespace

std::optional<CvdKind> parse_cvd_kind(std::string_view name) {
  if (name == "protanopia") return CvdKind::Protanopia;
  if (name == "deuteranopia") return CvdKind::Deuteranopia;
  if (name == "tritanopia") return CvdKind::Tritanopia;
  return std::nullopt;
}

std::string unknown_cvd_kind_message(std::string_view name) {
  return "unknown CVD kind " + quoted_literal(name);
}

Rgb8 simulate(Rgb8 rgb, CvdKind kind) {
  Vec3 linear = srgb_to_linear(rgb);
  const Mat3& m = kSimulation[size_t(kind)];
  Rgb8 out;
  for (size_t i = 0; i < 3; ++i) {
    double v = m[i][0] * linear[0] + m[i][1] * linear[1] + m[i][2] * linear[2];
    out[i] = linear_to_byte(v);
  }
  return out;
}

double cvd_safety_ratio(const std::vector<Rgb8>& table, CvdKind kind) {
  size_t n = table.size();
  if (n == 0) return std::numeric_limits<double>::quiet_NaN();
  std::vector<Rgb8> samples;
  if (n <= kMaxSamples) {
    samples = table;
  } else {
    // Evenly spread, first and last always included.
    for (size_t k = 0; k < kMaxSamples; ++k) samples.push_back(table[k * (n - 1) / 15]);
  }
  double original = min_pair_distance(samples);
  // A table that already repeats a colour is not made worse; nor is a single colour, which has no
  // pair to confuse (the infinite distance would otherwise give inf / inf).
  if (original <= kNegligible || std::isinf(original)) return 1.0;
  for (Rgb8& c : samples) c = simulate(c, kind);
  return std::clamp(min_pair_distance(samples) / original, 0.0, 1.0);
}

double perceptual_uniformity(const std::vector<Rgb8>& table) {
  size_t n = table.size();
  if (n < 3) return 0.0;
  std::vector<double> steps(n - 1);
  double sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    steps[i] = cam16ucs_distance(table[i], table[i + 1]);
    sum += steps[i];
  }
  double mean = sum / double(n - 1);
  if (mean <= kNegligible) return 0.0;
  double squares = 0;
  for (double d : steps) squares += (d - mean) * (d - mean);
  return std::sqrt(squares / double(n - 1)) / mean;
}

}  // namespace cv::color
