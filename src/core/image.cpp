/*
 * Resamples images with a separable box filter and chooses pixel sizes for embedding them.
 * box_filter turns an axis into normalised source taps per target pixel, and resample_rows applies
 * the x and y taps one target row at a time. resample_values averages a scalar field and colours
 * it through its 1024-byte lut, while resample_colors averages premultiplied RGBA. resample_window
 * picks between the two paths for resampled_to and resampled_rows.
 */
#include "core/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/checked.h"

namespace cv {

// Target pixel i covers the source span [i * scale, (i + 1) * scale), and each overlapped source
// pixel becomes a tap weighted by its overlap, normalised to sum to 1. Example, 3 source pixels to
// 2 target pixels: scale is 1.5, target 0 gets taps 0 and 1 at 2/3 and 1/3, and target 1 gets taps
// 1 and 2 at 1/3 and 2/3.
AxisTaps AxisTaps::box_filter(uint32_t src, uint32_t dst) {
  AxisTaps result;
  result.offsets.reserve(size_t(dst) + 1);
  result.offsets.push_back(0);
  double scale = double(src) / double(dst);
  for (uint32_t i = 0; i < dst; ++i) {
    double start = i * scale, end = start + scale;
    size_t first = size_t(std::min(double(src - 1), std::floor(std::max(start, 0.0))));
    // last is at least first + 1, so every target pixel has a candidate source pixel.
    size_t last = std::max(size_t(std::min(std::ceil(end), double(src))), first + 1);
    size_t begin = result.taps.size();
    float sum = 0;
    for (size_t k = first; k < last; ++k) {
      double weight = std::min(end, double(k + 1)) - std::max(start, double(k));
      if (weight > 0) {
        result.taps.push_back({uint32_t(k), float(weight)});
        sum += float(weight);
      }
    }
    if (sum > 0) {
      float norm = float(1.0 / sum);
      for (size_t t = begin; t < result.taps.size(); ++t) result.taps[t].weight *= norm;
    } else {
      result.taps.resize(begin);
      result.taps.push_back({uint32_t(first), 1.0f});
    }
    result.offsets.push_back(uint32_t(result.taps.size()));
  }
  return result;
}

namespace {

// Separable box resampling over rows of C interleaved f32 channels, streamed one target row at a
// time so no full-size intermediate is ever held. `read_row(k, out)` fills source row k
// (width * C floats); `finish_row(j, row)` receives target row j (tw * C weighted sums). The sums
// are those of the two full passes, in the same order; `vertical_first` picks the pass order.
// Only target rows [rows.first, rows.end) are made.
template <int C, typename ReadRow, typename FinishRow>
void resample_rows(size_t width, const AxisTaps& xt, const AxisTaps& yt, RowWindow rows,
                   bool vertical_first, ReadRow&& read_row, FinishRow&& finish_row) {
  size_t tw = xt.offsets.size() - 1;
  std::vector<float> source(width * C), target(tw * C);
  auto horizontal = [&](const float* in, float* out) {
    for (size_t i = 0; i < tw; ++i) {
      std::array<float, C> acc{};
      for (uint32_t t = xt.offsets[i]; t < xt.offsets[i + 1]; ++t) {
        const float* px = in + size_t(xt.taps[t].index) * C;
        for (int c = 0; c < C; ++c) acc[c] += xt.taps[t].weight * px[c];
      }
      for (int c = 0; c < C; ++c) out[i * C + c] = acc[c];
    }
  };
  if (vertical_first) {
    std::vector<float> column_sums(width * C);
    for (size_t j = rows.first; j < rows.end; ++j) {
      std::fill(column_sums.begin(), column_sums.end(), 0.0f);
      for (uint32_t t = yt.offsets[j]; t < yt.offsets[j + 1]; ++t) {
        read_row(yt.taps[t].index, source.data());
        float w = yt.taps[t].weight;
        for (size_t k = 0; k < width * C; ++k) column_sums[k] += w * source[k];
      }
      horizontal(column_sums.data(), target.data());
      finish_row(j, target.data());
    }
    return;
  }
  // Horizontal first: each source row's horizontal sums are kept while consecutive target rows
  // still use it.
  std::vector<float> row_sums(tw * C);
  size_t cached = SIZE_MAX;
  for (size_t j = rows.first; j < rows.end; ++j) {
    std::fill(target.begin(), target.end(), 0.0f);
    for (uint32_t t = yt.offsets[j]; t < yt.offsets[j + 1]; ++t) {
      uint32_t k = yt.taps[t].index;
      // Taps of consecutive target rows run through source rows in increasing order, so a source
      // row shared at the boundary between two target rows is read and summed horizontally only
      // once.
      if (k != cached) {
        read_row(k, source.data());
        horizontal(source.data(), row_sums.data());
        cached = k;
      }
      float w = yt.taps[t].weight;
      for (size_t m = 0; m < tw * C; ++m) target[m] += w * row_sums[m];
    }
    finish_row(j, target.data());
  }
}

// Clamps, then truncates; callers add 0.5 first so that the result rounds.
uint8_t clamp_byte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

ImageData resample_values(const ImageData& image, uint32_t tw, uint32_t th, RowWindow rows) {
  const float* field = image.field->values->data();
  const Bytes& lut = *image.field->lut;
  size_t w = image.width;
  AxisTaps xt = AxisTaps::box_filter(image.width, tw);
  AxisTaps yt = AxisTaps::box_filter(image.height, th);
  const size_t n = size_t(tw) * rows.count();
  Bytes rgba(n * 4, 0);
  std::vector<float> values(n, NAN);
  // Each value as (value, weight); non-finite values contribute nothing.
  auto read_row = [&](size_t k, float* out) {
    const float* row = field + k * w;
    for (size_t x = 0; x < w; ++x) {
      bool finite = std::isfinite(row[x]);
      out[2 * x] = finite ? row[x] : 0.0f;
      out[2 * x + 1] = finite ? 1.0f : 0.0f;
    }
  };
  auto finish_row = [&](size_t j, const float* sums) {
    for (size_t i = 0; i < tw; ++i) {
      float s = sums[2 * i], weight = sums[2 * i + 1];
      // A target pixel with no finite source value stays (0, 0, 0, 0), and its value stays NaN.
      if (!(weight > 0)) continue;
      float u = std::clamp(s / weight, 0.0f, 1.0f);
      float scaled = std::round(u * 255.0f);
      // Rounds u to the nearest of the entries 0..255, so the read stays inside the 1024-byte lut.
      size_t index = scaled > 0 ? std::min(size_t(scaled), size_t(255)) : 0;
      const uint8_t* entry = lut.data() + index * 4;
      const size_t at = (j - rows.first) * tw + i;
      uint8_t* px = rgba.data() + at * 4;
      px[0] = entry[0], px[1] = entry[1], px[2] = entry[2];
      // weight is the finite share of the pixel's footprint, since the x and y taps each sum to 1,
      // and it scales the entry's alpha. For example, half the footprint over NaN with an entry
      // alpha of 255 gives 0.5 * 255 + 0.5 = 128.
      px[3] = clamp_byte(weight * float(entry[3]) + 0.5f);
      values[at] = u;
    }
  };
  // The two channels are the masked value and its weight; this path always runs the horizontal
  // pass first.
  resample_rows<2>(w, xt, yt, rows, false, read_row, finish_row);
  ImageData out{share_bytes(std::move(rgba)), std::nullopt, tw, rows.count()};
  // The result carries the resampled values and a copy of the lut bytes as its field, one value
  // per target pixel, so it meets resample_window's field checks again.
  return ImageData::with_field(out, std::move(values), lut);
}

ImageData resample_colors(const ImageData& image, uint32_t tw, uint32_t th, RowWindow rows) {
  size_t w = image.width, h = image.height;
  const uint8_t* src = image.rgba->data();
  AxisTaps xt = AxisTaps::box_filter(image.width, tw);
  AxisTaps yt = AxisTaps::box_filter(image.height, th);
  Bytes rgba(size_t(tw) * rows.count() * 4, 0);
  // Premultiplied while reading.
  auto read_row = [&](size_t k, float* out) {
    const uint8_t* row = src + k * w * 4;
    constexpr float kInv255 = 0.003921569f;
    for (size_t x = 0; x < w * 4; x += 4) {
      float alpha = float(row[x + 3]) * kInv255;
      out[x] = float(row[x]) * alpha;
      out[x + 1] = float(row[x + 1]) * alpha;
      out[x + 2] = float(row[x + 2]) * alpha;
      out[x + 3] = float(row[x + 3]);
    }
  };
  auto finish_row = [&](size_t j, const float* sums) {
    for (size_t i = 0; i < tw; ++i) {
      const float* acc = sums + i * 4;
      if (!(acc[3] > 0)) continue;
      // Dividing by the summed alpha undoes the premultiplication. Example: equal halves of (255,
      // 0, 0, 255) and (0, 0, 0, 0) sum to (127.5, 0, 0, 127.5), so s = 2 gives red 255, and alpha
      // rounds to 128.
      float s = 255.0f / acc[3];
      uint8_t* px = rgba.data() + ((j - rows.first) * tw + i) * 4;
      px[0] = clamp_byte(acc[0] * s + 0.5f);
      px[1] = clamp_byte(acc[1] * s + 0.5f);
      px[2] = clamp_byte(acc[2] * s + 0.5f);
      px[3] = clamp_byte(acc[3] + 0.5f);
    }
  };
  // The pass that leaves the smaller intermediate runs first.
  resample_rows<4>(w, xt, yt, rows, w * th < size_t(tw) * h, read_row, finish_row);
  return ImageData{share_bytes(std::move(rgba)), std::nullopt, tw, rows.count()};
}

}  // namespace

TargetPixels capped_target_pixels(double width, double height, double max_pixels) {
  auto whole = [](double v) { return std::max(std::round(v), 1.0); };
  double w = whole(width), h = whole(height);
  // Both sides shrink by one factor, which keeps the aspect ratio. Example, 4000 x 3000 with a cap
  // of 1e6: shrink is 0.2887, giving 1155 x 866 = 1,000,230, just over the cap.
  if (w * h > max_pixels) {
    const double shrink = std::sqrt(max_pixels / (w * h));
    w = whole(w * shrink), h = whole(h * shrink);
  }
  // Rounding may overshoot the cap by a fraction of a row; that stays. Only a side held at one
  // pixel can leave the product far above it, so only then is the long side cut to fit.
  if ((w == 1 || h == 1) && w * h > max_pixels) {
    if (w >= h) {
      // Example: 1e7 x 1 with a cap of 1e6 shrinks to 3162278 x 1, which is still over the cap, so
      // the width becomes 1e6.
      w = std::max(1.0, std::floor(max_pixels / h));
    } else {
      h = std::max(1.0, std::floor(max_pixels / w));
    }
  }
  return {w, h};
}

// A non-finite or non-positive dpi falls back to 200.
double image_dpi(double dpi) { return std::isfinite(dpi) && dpi > 0 ? dpi : 200.0; }

namespace {

double document_axis_pixels(uint32_t pixels, double wanted, double points) {
  // Keeps the native count instead of upsampling, unless the image has at least two pixels and is
  // drawn over more points than it has pixels; whenever wanted is below the native count, wanted
  // is returned. Example at 200 dpi with 100 pixels: 50 points wants 138.9 and keeps 100, while
  // 300 points takes 833.3.
  if (wanted >= pixels && (pixels < 2 || points <= pixels)) return pixels;
  return wanted;
}

}  // namespace

ImagePixels document_image_pixels(uint32_t width, uint32_t height, double points_w, double points_h,
                                  double dpi) {
  const ImagePixels unchanged{width, height};
  const double tw = document_axis_pixels(width, image_dpi(dpi) * points_w / 72.0, points_w);
  const double th = document_axis_pixels(height, image_dpi(dpi) * points_h / 72.0, points_h);
  if (width == 0 || height == 0) return unchanged;
  // A NaN, infinite or non-positive wanted count leaves the image at its own size.
  if (!(std::isfinite(tw) && tw > 0 && std::isfinite(th) && th > 0)) return unchanged;
  const auto [w, h] = capped_target_pixels(tw, th, kMaxImagePixels);
  const auto clamp = [](double v) { return uint32_t(std::clamp(v, 0.0, 4294967295.0)); };
  return {clamp(w), clamp(h)};
}

ImageData ImageData::with_field(const ImageData& image, std::vector<float> field, Bytes lut) {
  ImageData out = image;
  out.field = ImageField{std::make_shared<const std::vector<float>>(std::move(field)),
                         share_bytes(std::move(lut))};
  return out;
}

namespace {

// Resamples rows `rows` of the (tw, th) target; nothing when the input is not resampled (zero
// sides, a target whose byte count would not fit in 64 bits, invalid pixels without a field).
std::optional<ImageData> resample_window(const ImageData& image, uint32_t tw, uint32_t th,
                                         RowWindow rows) {
  // checked_mul only tests that the target's RGBA byte count fits in 64 bits; with both sides
  // nonzero, the product itself is nonzero.
  const bool sizes = tw && th && image.width && image.height && checked_mul(tw, th, 4);
  const size_t n = size_t(image.width) * image.height;
  // The field path needs one value per source pixel and a full 256-entry RGBA lut; otherwise the
  // colour path is tried.
  if (sizes && image.field && image.field->values->size() == n &&
      image.field->lut->size() == 1024) {
    return resample_values(image, tw, th, rows);
  }
  if (sizes && image.has_valid_pixels()) return resample_colors(image, tw, th, rows);
  return std::nullopt;
}

}  // namespace

ImageData ImageData::resampled_to(const ImageData& image, uint32_t tw, uint32_t th) {
  // When nothing is resampled, the source bytes (or none) are copied under the requested size,
  // with no field.
  if (auto out = resample_window(image, tw, th, {0, th})) return std::move(*out);
  Bytes copy = image.rgba ? *image.rgba : Bytes{};
  return ImageData{share_bytes(std::move(copy)), std::nullopt, tw, th};
}

std::optional<Bytes> resampled_rows(const ImageData& image, uint32_t tw, uint32_t th,
                                    RowWindow rows) {
  // The window must be non-empty and lie inside the target's rows.
  if (!(rows.first < rows.end && rows.end <= th)) return std::nullopt;
  auto out = resample_window(image, tw, th, rows);
  if (!out) return std::nullopt;
  return *out->rgba;
}

}  // namespace cv
