// The orthographic camera of 3D plots: the data box normalised to a unit cube centred at the
// origin, seen from an elevation and an azimuth (degrees).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace cv::data {

using Vec3 = std::array<double, 3>;

struct Camera {
  Vec3 toward;  // unit view direction toward the viewer; depth grows along it
  Vec3 right;   // screen x
  Vec3 up;      // screen y (upwards)
};

Camera make_camera(double elev, double azim);

inline double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Screen-space bounds (min_x, max_x, min_y, max_y) of the unit cube's eight corners.
std::array<double, 4> cube_screen_bbox(double elev, double azim);

struct ProjectionFrame {
  double elev, azim;
  double xmin, xspan, ymin, yspan, zmin, zspan;  // the data box
  double ccx, ccy;                               // device point the screen centre goes to
  double scx, scy;                               // screen centre
  double scale;                                  // device units per screen unit
};

struct Projected {
  std::vector<double> x, y, depth;  // device coordinates (y down) and depth (larger is nearer)
};

// Projects the first n vertices; nothing is filtered, so NaN in gives NaN out.
Projected project3d(const double* xs, const double* ys, const double* zs, size_t n,
                    const ProjectionFrame& frame);

}  // namespace cv::data
