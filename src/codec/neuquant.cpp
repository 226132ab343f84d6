#include "codec/neuquant.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace cv::codec {

namespace {

// The constants of the published algorithm. Colours are learned with 4 extra bits of precision;
// frequencies and biases are fixed-point with 16 fractional bits.
constexpr int kNetSize = NeuQuant::kNetSize;
constexpr int kNetBiasShift = 4;
constexpr int kCycles = 100;  // learning rate and radius shrink this many times
constexpr int kIntBiasShift = 16;
constexpr int kIntBias = 1 << kIntBiasShift;
constexpr int kGammaShift = 10;
constexpr int kBetaShift = 10;
constexpr int kBeta = kIntBias >> kBetaShift;  // 1/1024 of the frequency decays per contest
constexpr int kBetaGamma = kIntBias << (kGammaShift - kBetaShift);
constexpr int kInitRad = kNetSize >> 3;  // neighbourhood starts at 32 neurons
constexpr int kRadiusBiasShift = 6;
constexpr int kRadiusBias = 1 << kRadiusBiasShift;
constexpr int kInitRadius = kInitRad * kRadiusBias;
constexpr int kRadiusDec = 30;
constexpr int kAlphaBiasShift = 10;
constexpr int kInitAlpha = 1 << kAlphaBiasShift;
constexpr int kRadBiasShift = 8;
constexpr int kRadBias = 1 << kRadBiasShift;
constexpr int kAlphaRadBias = 1 << (kAlphaBiasShift + kRadBiasShift);
// Sampling steps through the image by one of these primes, so that the sample covers it evenly.
constexpr size_t kPrimes[] = {499, 491, 487, 503};
constexpr size_t kMinPicturePixels = 503;  // smaller images are sampled completely

int shrink_radius(int radius) {
  int rad = radius >> kRadiusBiasShift;
  return rad <= 1 ? 0 : rad;
}

}  // namespace

NeuQuant::NeuQuant(const uint8_t* pixels, size_t pixel_count, size_t stride, int sample_factor) {
  for (int i = 0; i < kNetSize; ++i) {
    // Start on the grey diagonal with equal frequencies.
    int v = (i << (kNetBiasShift + 8)) / kNetSize;
    for (auto& channel : learning_) channel[size_t(i)] = v;
    freq_[i] = kIntBias / kNetSize;
    bias_[i] = 0;
  }
  if (pixel_count > 0) learn(pixels, pixel_count, stride, std::clamp(sample_factor, 1, 30));
  unbias();
  palette_.resize(kNetSize);
  for (const Neuron& n : network_)
    palette_[size_t(n[3])] = {uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2])};
  build_index();
}

void NeuQuant::learn(const uint8_t* pixels, size_t pixel_count, size_t stride, int sample_factor) {
  if (pixel_count < kMinPicturePixels) sample_factor = 1;
  const int alpha_dec = 30 + (sample_factor - 1) / 3;
  const size_t samples = pixel_count / size_t(sample_factor);
  // At least one sample per cycle: a small image would otherwise never shrink its radius (and
  // the cycle length would be zero).
  const size_t cycle = std::max<size_t>(1, samples / kCycles);
  size_t step = kPrimes[3];
  for (size_t prime : kPrimes) {
    if (pixel_count % prime != 0) {
      step = prime;
      break;
    }
  }
  step %= pixel_count;
  if (step == 0) step = 1;

  int alpha = kInitAlpha;
  int radius = kInitRadius;
  int rad = shrink_radius(radius);
  auto set_radius_power = [&] {
    for (int i = 0; i < rad; ++i) {
      radius_power_[i] = alpha * (((rad * rad - i * i) * kRadBias) / (rad * rad));
    }
  };
  set_radius_power();

  size_t at = 0;
  for (size_t i = 0; i < samples;) {
    const uint8_t* p = pixels + at * stride;
    int r = p[0] << kNetBiasShift, g = p[1] << kNetBiasShift, b = p[2] << kNetBiasShift;
    int j = contest(r, g, b);
    alter_single(alpha, j, r, g, b);
    if (rad) alter_neighbours(rad, j, r, g, b);
    at += step;
    if (at >= pixel_count) at -= pixel_count;
    ++i;
    if (i % cycle == 0) {
      alpha -= alpha / alpha_dec;
      radius -= radius / kRadiusDec;
      rad = shrink_radius(radius);
      set_radius_power();
    }
  }
}

// Finds the neuron closest to the colour, and the closest after the bias that favours rarely
// chosen neurons; updates the frequencies and returns the biased winner.
int NeuQuant::contest(int r, int g, int b) {
  const int* nr = learning_[0].data();
  const int* ng = learning_[1].data();
  const int* nb = learning_[2].data();
  int best_d = ~(1 << 31), best_bias_d = best_d;
  // One pass over all neurons (vectorised): distances, biased distances, their minima and the
  // frequency decay; then the first neuron reaching each minimum wins.
  for (int i = 0; i < kNetSize; ++i) {
    int dist = std::abs(nr[i] - r) + std::abs(ng[i] - g) + std::abs(nb[i] - b);
    int bias_dist = dist - (bias_[i] >> (kIntBiasShift - kNetBiasShift));
    dist_[i] = dist;
    bias_dist_[i] = bias_dist;
    best_d = std::min(best_d, dist);
    best_bias_d = std::min(best_bias_d, bias_dist);
    int beta_freq = freq_[i] >> kBetaShift;
    freq_[i] -= beta_freq;
    bias_[i] += beta_freq << kGammaShift;
  }
  int best_pos = 0, best_bias_pos = 0;
  while (dist_[best_pos] != best_d) ++best_pos;
  while (bias_dist_[best_bias_pos] != best_bias_d) ++best_bias_pos;
  freq_[best_pos] += kBeta;
  bias_[best_pos] -= kBetaGamma;
  return best_bias_pos;
}

void NeuQuant::alter_single(int alpha, int i, int r, int g, int b) {
  const int target[3] = {r, g, b};
  for (int c = 0; c < 3; ++c) {
    int& v = learning_[c][i];
    v -= (alpha * (v - target[c])) / kInitAlpha;
  }
}

// Pulls the neighbours within `radius` of neuron i towards the colour, less the farther they are.
void NeuQuant::alter_neighbours(int radius, int i, int r, int g, int b) {
  const int lo = std::max(i - radius, -1), hi = std::min(i + radius, kNetSize);
  const int target[3] = {r, g, b};
  int j = i + 1, k = i - 1, m = 1;
  auto pull = [&](int n, int a) {
    for (int c = 0; c < 3; ++c) {
      int& v = learning_[c][n];
      v -= (a * (v - target[c])) / kAlphaRadBias;
    }
  };
  while (j < hi || k > lo) {
    int a = radius_power_[m++];
    if (j < hi) pull(j++, a);
    if (k > lo) pull(k--, a);
  }
}

void NeuQuant::unbias() {
  for (int i = 0; i < kNetSize; ++i) {
    for (int c = 0; c < 3; ++c) {
      int v = (learning_[c][i] + (1 << (kNetBiasShift - 1))) >> kNetBiasShift;
      network_[i][c] = std::clamp(v, 0, 255);
    }
    network_[i][3] = i;
  }
}

// Sorts the neurons by green and records, per green value, where the search for it starts.
void NeuQuant::build_index() {
  int previous = 0, start = 0;
  for (int i = 0; i < kNetSize; ++i) {
    int smallest = i;
    for (int j = i + 1; j < kNetSize; ++j) {
      if (network_[j][1] < network_[smallest][1]) smallest = j;
    }
    std::swap(network_[i], network_[smallest]);
    int green = network_[i][1];
    if (green != previous) {
      green_index_[previous] = (start + i) >> 1;
      for (int j = previous + 1; j < green; ++j) green_index_[j] = i;
      previous = green;
      start = i;
    }
  }
  green_index_[previous] = (start + kNetSize - 1) >> 1;
  for (int j = previous + 1; j < 256; ++j) green_index_[j] = kNetSize - 1;
}

void NeuQuant::set_colours(const std::vector<std::pair<uint8_t, Rgb>>& colours) {
  if (colours.empty()) return;
  for (const auto& [index, colour] : colours) {
    palette_[index] = colour;
    for (Neuron& n : network_) {
      if (n[3] == index) n = {colour[0], colour[1], colour[2], index};
    }
  }
  build_index();
}

uint8_t NeuQuant::index_of(int r, int g, int b) const {
  int best_d = 1000, best = 0;
  int i = green_index_[g], j = i - 1;
  // Walks outwards in green order; a side stops once its green distance alone is no better.
  auto visit = [&](const Neuron& n, int green_dist) {
    int dist = green_dist + std::abs(n[0] - r);
    if (dist >= best_d) return;
    dist += std::abs(n[2] - b);
    if (dist < best_d) {
      best_d = dist;
      best = n[3];
    }
  };
  while (i < kNetSize || j >= 0) {
    if (i < kNetSize) {
      int d = network_[i][1] - g;
      if (d >= best_d) {
        i = kNetSize;
      } else {
        visit(network_[i++], std::abs(d));
      }
    }
    if (j >= 0) {
      int d = g - network_[j][1];
      if (d >= best_d) {
        j = -1;
      } else {
        visit(network_[j--], std::abs(d));
      }
    }
  }
  return uint8_t(best);
}

}  // namespace cv::codec
