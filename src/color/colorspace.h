// Conversions between 8-bit sRGB and linear light, CIE XYZ, CIELAB, Oklab, Oklch and CAM16-UCS,
// all under the D65 white point, and the CAM16-UCS colour difference.
#pragma once

#include <array>
#include <cstdint>

namespace cv::color {

using Rgb8 = std::array<uint8_t, 3>;
using Vec3 = std::array<double, 3>;

// D65 white, XYZ with Y = 1.
inline constexpr Vec3 D65_WHITE = {0.95047, 1.0, 1.08883};

// The sRGB transfer function: byte to linear light (not clamped), and linear light to encoded.
double srgb_decode(uint8_t c);
double srgb_encode(double v);
// Encode, clamp to [0, 1], scale to 255, round half away from zero; NaN gives 0.
uint8_t linear_to_byte(double v);
// Clamp to [0, 1], scale to 255, round half away from zero; NaN gives 0. No transfer function.
uint8_t unit_to_byte(double v);

Vec3 srgb_to_linear(Rgb8 rgb);  // each channel clamped to [0, 1]
Rgb8 linear_to_srgb(const Vec3& rgb);

Vec3 srgb_to_xyz(Rgb8 rgb);  // clamped to [0, white]
Rgb8 xyz_to_srgb(const Vec3& xyz);

Vec3 srgb_to_lab(Rgb8 rgb);  // L* in [0, 100], a* and b* in [-128, 127]
Rgb8 lab_to_srgb(const Vec3& lab);

Vec3 srgb_to_oklab(Rgb8 rgb);  // L in [0, 1]
Rgb8 oklab_to_srgb(const Vec3& lab);
Vec3 srgb_to_oklch(Rgb8 rgb);  // (L, chroma, hue in degrees)
Rgb8 oklch_to_srgb(const Vec3& lch);

Vec3 srgb_to_cam16ucs(Rgb8 rgb);  // (J', M', h in degrees)
Rgb8 cam16ucs_to_srgb(const Vec3& ucs);
double cam16ucs_distance(Rgb8 a, Rgb8 b);

}  // namespace cv::color
