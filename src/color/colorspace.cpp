/*
 * Converts 8-bit sRGB colours to and from linear RGB, XYZ, CIE Lab, Oklab, OkLCh and CAM16-UCS,
 * always passing through linear sRGB decoded from the bytes. The 3x3 matrices are applied by mul.
 * The CAM16 viewing conditions are derived once, on first use, into a function-local static that
 * both the forward and the inverse CAM16 routines read. Forward conversions clamp some outputs
 * into fixed ranges and reduce hues into [0, 360). Every inverse conversion ends in to_bytes,
 * which gamma-encodes each channel and clamps it to a byte.
 */
#include "color/colorspace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cv::color {

namespace {

// 180 / pi and pi / 180.
constexpr double kDegPerRad = 57.29577951308232;
constexpr double kRadPerDeg = 0.017453292519943295;

using Mat3 = std::array<Vec3, 3>;

// Linear sRGB to XYZ (Y = 1) and back, D65.
constexpr Mat3 kRgbToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                             {0.2126729, 0.7151522, 0.072175},
                             {0.0193339, 0.119192, 0.9503041}}};
constexpr Mat3 kXyzToRgb = {{{3.2404542, -1.5371385, -0.4985314},
                             {-0.969266, 1.8760108, 0.041556},
                             {0.0556434, -0.2040259, 1.0572252}}};

// Oklab's published matrices: linear sRGB to LMS, LMS' to Lab, and their inverses.
constexpr Mat3 kRgbToLms = {{{0.4122214708, 0.5363325363, 0.0514459929},
                             {0.2119034982, 0.6806995451, 0.1073969566},
                             {0.0883024619, 0.2817188376, 0.6299787005}}};
constexpr Mat3 kLmsToOklab = {{{0.2104542553, 0.7936177850, -0.0040720468},
                               {1.9779984951, -2.4285922050, 0.4505937099},
                               {0.0259040371, 0.7827717662, -0.8086757660}}};
constexpr Mat3 kOklabToLms = {{{1.0, 0.3963377774, 0.2158037573},
                               {1.0, -0.1055613458, -0.0638541728},
                               {1.0, -0.0894841775, -1.2914855480}}};
constexpr Mat3 kLmsToRgb = {{{4.0767416621, -3.3077115913, 0.2309699292},
                             {-1.2684380046, 2.6097574011, -0.3413193965},
                             {-0.0041960863, -0.7034186147, 1.7076147010}}};

// CAM16's M16: XYZ to sharpened cone responses.
constexpr Mat3 kM16 = {{{0.401288, 0.650173, -0.051461},
                        {-0.250268, 1.204414, 0.045854},
                        {-0.002079, 0.048952, 0.953127}}};

// Each row summed left to right, ((m0 x + m1 y) + m2 z): white then clamps to exactly D65.
Vec3 mul(const Mat3& m, const Vec3& v) {
  Vec3 out;
  for (size_t i = 0; i < 3; ++i) out[i] = (m[i][0] * v[0] + m[i][1] * v[1]) + m[i][2] * v[2];
  return out;
}

Mat3 inverse(const Mat3& m) {
  // Inverse by the adjugate. c00, c01 and c02 are the first row's cofactors and give the
  // determinant by expansion along that row. Every entry is a transposed cofactor times 1 / det.
  double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
  double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
  double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
  double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
  double k = 1.0 / det;
  return {{{c00 * k, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k,
            (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k},
           {c01 * k, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k,
            (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k},
           {c02 * k, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k,
            (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k}}};
}

// No clamping here; srgb_to_linear clamps its result, and the XYZ, Lab and Oklab paths use these
// values directly.
Vec3 decode(Rgb8 rgb) { return {srgb_decode(rgb[0]), srgb_decode(rgb[1]), srgb_decode(rgb[2])}; }

Rgb8 to_bytes(const Vec3& linear) {
  return {linear_to_byte(linear[0]), linear_to_byte(linear[1]), linear_to_byte(linear[2])};
}

// Reduces degrees into [0, 360); a result of 360 (from rounding) or a non-zero subnormal is 0.
double reduce_hue(double h) {
  // For example, -30 gives floor(-30 / 360) = -1 and then 330. A tiny negative hue lands on 360.0
  // after rounding, and the next line turns that into 0.
  h -= std::floor(h / 360.0) * 360.0;
  if (h >= 360.0 || (h != 0 && std::fpclassify(h) == FP_SUBNORMAL)) return 0.0;
  return h;
}

// Any comparison with NaN is false, so NaN falls to 0 along with negative values.
double zero_if_negative_or_nan(double v) { return v >= 0 ? v : 0.0; }

Vec3 linear_to_oklab(const Vec3& rgb) {
  Vec3 lms = mul(kRgbToLms, rgb);
  // cbrt, unlike pow, accepts the negative cone responses of out-of-gamut input.
  for (double& c : lms) c = std::cbrt(c);
  Vec3 lab = mul(kLmsToOklab, lms);
  // Only lightness is clamped; a and b keep their full range.
  lab[0] = std::clamp(lab[0], 0.0, 1.0);
  return lab;
}

Vec3 oklab_to_linear(const Vec3& lab) {
  Vec3 lms = mul(kOklabToLms, lab);
  // Cubing undoes the cube root in linear_to_oklab.
  for (double& c : lms) c = c * c * c;
  return mul(kLmsToRgb, lms);
}

// The fixed CAM16 viewing conditions (D65, La 40 cd/m2, Yb 20, average surround), derived once.
struct Cam16Conditions {
  double c = 0.69, nc = 1.0;
  double d_rgb[3];
  double fl, fl_quarter, n, z, nbb, ncb, aw, chroma_factor;
  Mat3 m16_inverse;

  static double compress(double fl, double x) {
    // The magnitude is compressed and the sign restored, so negative responses map symmetrically
    // to negative values.
    double f = std::pow(fl * std::fabs(x) / 100.0, 0.42);
    return std::copysign(400.0 * f / (f + 27.13), x);
  }
  double compress(double x) const { return compress(fl, x); }
  // The inverse of compress; it only yields a finite value for |x| below 400, the limit of
  // compress.
  double expand(double x) const {
    double ax = std::fabs(x);
    return std::copysign(100.0 / fl * std::pow(27.13 * ax / (400.0 - ax), 1.0 / 0.42), x);
  }

  Cam16Conditions() {
    const double la = 40.0, yb = 20.0, f = 1.0, yw = 100.0;
    const Vec3 white = {95.047, 100.0, 108.883};
    Vec3 rgb_w = mul(kM16, white);
    // The degree of adaptation. With La = 40, exp(-82 / 92) is about 0.410, so D = 1 - 0.410 /
    // 3.6, about 0.886.
    double d = std::clamp(f * (1.0 - (1.0 / 3.6) * std::exp((-la - 42.0) / 92.0)), 0.0, 1.0);
    double k = 1.0 / (5.0 * la + 1.0);
    double k4 = k * k * k * k;
    // Luminance adaptation from the adapting luminance, with k = 1 / 201.
    fl = 0.2 * k4 * (5.0 * la) + 0.1 * (1.0 - k4) * (1.0 - k4) * std::cbrt(5.0 * la);
    fl_quarter = std::pow(fl, 0.25);
    // With Yb 20 and Yw 100, n = 0.2 and z = 1.48 + sqrt(0.2), about 1.927.
    n = yb / yw;
    z = 1.48 + std::sqrt(n);
    nbb = 0.725 * std::pow(1.0 / n, 0.2);
    ncb = nbb;
    double aw_rgb[3];
    for (size_t i = 0; i < 3; ++i) {
      // d_rgb[i] x rgb_w[i] works out to D x 100 + (1 - D) x rgb_w[i], so full adaptation would
      // send each white response to exactly 100.
      d_rgb[i] = d * yw / rgb_w[i] + 1.0 - d;
      aw_rgb[i] = compress(fl, d_rgb[i] * rgb_w[i]);
    }
    // The achromatic response without the compression's +0.1 offsets (they cancel against the
    // -0.305 of the usual form), so that black is exactly zero.
    aw = (2.0 * aw_rgb[0] + aw_rgb[1] + 0.05 * aw_rgb[2]) * nbb;
    chroma_factor = std::pow(1.64 - std::pow(0.29, n), 0.73);
    m16_inverse = inverse(kM16);
  }
};

const Cam16Conditions& cam16() {
  // A function-local static, built on the first call; C++ makes this initialisation thread-safe.
  static const Cam16Conditions conditions;
  return conditions;
}

// XYZ on the Y = 100 scale to CAM16 (J, M, h in degrees, not reduced).
Vec3 xyz_to_cam16_jmh(const Vec3& xyz) {
  const Cam16Conditions& vc = cam16();
  Vec3 rgb = mul(kM16, xyz);
  double ra = vc.compress(vc.d_rgb[0] * rgb[0]);
  double ga = vc.compress(vc.d_rgb[1] * rgb[1]);
  double ba = vc.compress(vc.d_rgb[2] * rgb[2]);
  // The red-green (a) and yellow-blue (b) opponent signals of the compressed responses.
  double a = ra - 12.0 * ga / 11.0 + ba / 11.0;
  double b = (ra + ga - 2.0 * ba) / 9.0;
  double h = std::atan2(b, a) * kDegPerRad;
  double achromatic = (2.0 * ra + ga + 0.05 * ba) * vc.nbb;
  // Lightness from the achromatic response relative to white's: black gives 0 and white gives 100.
  double j = 100.0 * std::pow(achromatic / vc.aw, vc.c * vc.z);
  double et = 0.25 * (std::cos(h * kRadPerDeg + 2.0) + 3.8);
  // The denominator's 0.305 is the compression offsets (0.1 each) the responses here leave out.
  double t =
      (50000.0 / 13.0 * vc.nc * vc.ncb * et * std::hypot(a, b)) / (ra + ga + 1.05 * ba + 0.305);
  double chroma = std::pow(t, 0.9) * std::sqrt(j / 100.0) * vc.chroma_factor;
  return {j, chroma * vc.fl_quarter, h};
}

// CAM16 (J, M, h in degrees) back to XYZ on the Y = 100 scale.
Vec3 cam16_jmh_to_xyz(double j, double m, double h) {
  const Cam16Conditions& vc = cam16();
  // Black is returned directly, because the t computation below divides by sqrt(j / 100).
  if (j == 0) return {0.0, 0.0, 0.0};
  double hr = h * kRadPerDeg;
  double chroma = m / vc.fl_quarter;
  double t = std::pow(chroma / (std::sqrt(j / 100.0) * vc.chroma_factor), 1.0 / 0.9);
  double et = 0.25 * (std::cos(hr + 2.0) + 3.8);
  double achromatic = vc.aw * std::pow(j / 100.0, 1.0 / (vc.c * vc.z));
  double p1 = 50000.0 / 13.0 * vc.nc * vc.ncb * et;
  double p2 = achromatic / vc.nbb;
  double cos_h = std::cos(hr), sin_h = std::sin(hr);
  // Solves the forward model's t equation for the opponent magnitude.
  double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * cos_h + 108.0 * t * sin_h);
  double a = gamma * cos_h, b = gamma * sin_h;
  // Solves the forward model's three linear relations (achromatic response p2 and opponents a, b)
  // for the compressed cone responses.
  double ra = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
  double ga = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
  double ba = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
  // Expanding undoes the compression, and dividing by d_rgb undoes the adaptation, before M16's
  // inverse returns XYZ.
  Vec3 rgb = {vc.expand(ra) / vc.d_rgb[0], vc.expand(ga) / vc.d_rgb[1],
              vc.expand(ba) / vc.d_rgb[2]};
  return mul(vc.m16_inverse, rgb);
}

}  // namespace

double srgb_decode(uint8_t c) {
  double v = c / 255.0;
  if (v <= 0.04045) return v * (1.0 / 12.92);
  // The fma computes (v + 0.055) / 1.055 for the power segment of the sRGB curve.
  return std::pow(std::fma(v, 1.0 / 1.055, 0.055 / 1.055), 2.4);
}

double srgb_encode(double v) {
  if (v <= 0.0031308) return 12.92 * v;
  // The exponent is 1 / 2.4, the inverse of srgb_decode's power.
  return 1.055 * std::pow(v, 0.4166666666666667) - 0.055;
}

uint8_t unit_to_byte(double v) {
  // NaN is caught first, because std::clamp would pass it through unchanged.
  if (std::isnan(v)) return 0;
  double scaled = std::round(std::clamp(v, 0.0, 1.0) * 255.0);
  return uint8_t(std::clamp(scaled, 0.0, 255.0));
}

uint8_t linear_to_byte(double v) { return unit_to_byte(srgb_encode(v)); }

Vec3 srgb_to_linear(Rgb8 rgb) {
  Vec3 out = decode(rgb);
  for (double& c : out) c = std::clamp(c, 0.0, 1.0);
  return out;
}

Rgb8 linear_to_srgb(const Vec3& rgb) { return to_bytes(rgb); }

Vec3 srgb_to_xyz(Rgb8 rgb) {
  Vec3 xyz = mul(kRgbToXyz, decode(rgb));
  // Each XYZ component is clamped into [0, white's component].
  for (size_t i = 0; i < 3; ++i) xyz[i] = std::clamp(xyz[i], 0.0, D65_WHITE[i]);
  return xyz;
}

Rgb8 xyz_to_srgb(const Vec3& xyz) { return to_bytes(mul(kXyzToRgb, xyz)); }

Vec3 srgb_to_lab(Rgb8 rgb) {
  Vec3 xyz = mul(kRgbToXyz, decode(rgb));
  auto f = [](double t) {
    return t > 0.008856451679035631 ? std::cbrt(t) : 7.787037037037037 * t + 0.13793103448275862;
  };
  // fy divides by nothing because white's Y is 1 on this scale.
  double fx = f(xyz[0] / D65_WHITE[0]), fy = f(xyz[1]), fz = f(xyz[2] / D65_WHITE[2]);
  return {std::clamp(116.0 * fy - 16.0, 0.0, 100.0), std::clamp(500.0 * (fx - fy), -128.0, 127.0),
          std::clamp(200.0 * (fy - fz), -128.0, 127.0)};
}

Rgb8 lab_to_srgb(const Vec3& lab) {
  // Inverts the Lab formulas: fy from L, then fx and fz from a and b, with finv undoing f.
  double fy = (lab[0] + 16.0) * (1.0 / 116.0);
  double fx = fy + lab[1] * 0.002;
  double fz = fy - lab[2] * 0.005;
  auto finv = [](double t) {
    return t > 0.20689655172413793 ? t * t * t : (t - 0.13793103448275862) * 0.12841854934601665;
  };
  Vec3 xyz = {finv(fx) * D65_WHITE[0], finv(fy), finv(fz) * D65_WHITE[2]};
  return xyz_to_srgb(xyz);
}

Vec3 srgb_to_oklab(Rgb8 rgb) { return linear_to_oklab(decode(rgb)); }

Rgb8 oklab_to_srgb(const Vec3& lab) { return to_bytes(oklab_to_linear(lab)); }

Vec3 srgb_to_oklch(Rgb8 rgb) {
  Vec3 lab = srgb_to_oklab(rgb);
  double chroma = std::hypot(lab[1], lab[2]);
  // hypot is never negative, so this only replaces NaN.
  chroma = zero_if_negative_or_nan(chroma);
  // atan2(-b, -a) + pi is atan2(b, a) moved into [0, 2 pi]. For example, b = +0 and a = 1 give -pi
  // + pi = 0. b = -0 gives 2 pi, which reduce_hue turns into 0.
  double hue = (std::atan2(-lab[2], -lab[1]) + M_PI) * kDegPerRad;
  return {lab[0], chroma, reduce_hue(hue)};
}

Rgb8 oklch_to_srgb(const Vec3& lch) {
  double chroma = zero_if_negative_or_nan(lch[1]);
  double hr = lch[2] * kRadPerDeg;
  return oklab_to_srgb({lch[0], chroma * std::cos(hr), chroma * std::sin(hr)});
}

Vec3 srgb_to_cam16ucs(Rgb8 rgb) {
  Vec3 xyz = srgb_to_xyz(rgb);
  // The CAM16 model works with Y on the 0..100 scale.
  for (double& c : xyz) c *= 100.0;
  Vec3 jmh = xyz_to_cam16_jmh(xyz);
  // CAM16-UCS lightness J' = 1.7 J / (1 + 0.007 J); J = 100 gives 170 / 1.7 = 100.
  double j = std::clamp(1.7 * jmh[0] / (1.0 + 0.007 * jmh[0]), 0.0, 100.0);
  // Colourfulness compressed logarithmically, M' = ln(1 + 0.0228 M) / 0.0228.
  double m = zero_if_negative_or_nan(std::log(1.0 + 0.0228 * jmh[1]) / 0.0228);
  return {j, m, reduce_hue(jmh[2])};
}

Rgb8 cam16ucs_to_srgb(const Vec3& ucs) {
  // Inverts J' = 1.7 J / (1 + 0.007 J). For example, J' = 100 gives 100 / (1.7 - 0.7) = 100.
  double j = zero_if_negative_or_nan(ucs[0] / (1.7 - 0.007 * ucs[0]));
  double m = zero_if_negative_or_nan((std::exp(0.0228 * ucs[1]) - 1.0) / 0.0228);
  // Only reduced by floor, because the hue is used solely through cos and sin.
  double h = ucs[2] - std::floor(ucs[2] / 360.0) * 360.0;
  Vec3 xyz = cam16_jmh_to_xyz(j, m, h);
  for (double& c : xyz) c /= 100.0;
  return xyz_to_srgb(xyz);
}

double cam16ucs_distance(Rgb8 a, Rgb8 b) {
  // Converts the polar (M', h) to Cartesian coordinates, so the distance is Euclidean in (J', a',
  // b').
  auto point = [](Rgb8 rgb) {
    Vec3 ucs = srgb_to_cam16ucs(rgb);
    double hr = ucs[2] * kRadPerDeg;
    return Vec3{ucs[0], ucs[1] * std::cos(hr), ucs[1] * std::sin(hr)};
  };
  Vec3 p = point(a), q = point(b);
  double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace cv::color
