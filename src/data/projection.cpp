/*
 * Builds an orthographic camera from an elevation and an azimuth and projects points through it:
 * data are normalised into a unit cube centred at the origin, then dotted with the camera's right,
 * up and toward axes for screen position and depth.
 */
#include "data/projection.h"

#include <cmath>
#include <limits>

namespace cv::data {

namespace {

// pi / 180
constexpr double kRadiansPerDegree = 0.017453292519943295;

// v divided by its length, or zero when it has (almost) none.
Vec3 normalised(const Vec3& v) {
  const double length = std::sqrt(dot(v, v));
  // Returning zero avoids dividing by a vanishing length.
  if (length < 1e-12) return {0, 0, 0};
  return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

Camera make_camera(double elev, double azim) {
  const double e = elev * kRadiansPerDegree, a = azim * kRadiansPerDegree;
  Camera cam;
  // Unit vector from the origin toward the viewer: elevation 0 and azimuth 0 give (1, 0, 0), whose
  // right is (0, 1, 0) and up (0, 0, 1).
  cam.toward = normalised({std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)});
  const Vec3& w = cam.toward;
  // (0, 0, 1) x w; looking straight up or down leaves no horizontal, so x serves as right.
  Vec3 right = {-w[1], w[0], 0};
  if (dot(right, right) < 1e-12) right = {1, 0, 0};
  cam.right = normalised(right);
  const Vec3& r = cam.right;
  // toward x right, so screen y is perpendicular to both other axes.
  cam.up = {w[1] * r[2] - w[2] * r[1], w[2] * r[0] - w[0] * r[2], w[0] * r[1] - w[1] * r[0]};
  return cam;
}

std::array<double, 4> cube_screen_bbox(double elev, double azim) {
  const Camera cam = make_camera(elev, azim);
  constexpr double inf = std::numeric_limits<double>::infinity();
  std::array<double, 4> box = {inf, -inf, inf, -inf};
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of corner choose the sign on x, y and z.
    const Vec3 n = {corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5, corner & 4 ? 0.5 : -0.5};
    const double x = dot(n, cam.right), y = dot(n, cam.up);
    box[0] = std::min(box[0], x);
    box[1] = std::max(box[1], x);
    box[2] = std::min(box[2], y);
    box[3] = std::max(box[3], y);
  }
  return box;
}

Projected project3d(const double* xs, const double* ys, const double* zs, size_t n,
                    const ProjectionFrame& f) {
  const Camera cam = make_camera(f.elev, f.azim);
  Projected out;
  out.x.resize(n);
  out.y.resize(n);
  out.depth.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = {(xs[i] - f.xmin) / f.xspan - 0.5, (ys[i] - f.ymin) / f.yspan - 0.5,
                    (zs[i] - f.zmin) / f.zspan - 0.5};
    out.x[i] = (dot(p, cam.right) - f.scx) * f.scale + f.ccx;
    // Subtracted because device y grows downwards while screen y grows upwards.
    out.y[i] = f.ccy - (dot(p, cam.up) - f.scy) * f.scale;
    out.depth[i] = dot(p, cam.toward);
  }
  return out;
}

}  // namespace cv::data
