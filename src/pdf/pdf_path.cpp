#include "pdf/pdf_path.h"

#include <cmath>

#include "core/normal_path.h"
#include "pdf/pdf_syntax.h"

namespace cv::pdf {
namespace {

void point(std::string& out, float x, float y) {
  append_number(out, x);
  out += ' ';
  append_number(out, y);
  out += ' ';
}

}  // namespace

std::optional<PdfPath> to_pdf_path(const Path& elements) {
  auto normal = normalize_path(elements);
  if (!normal) return std::nullopt;
  PdfPath path;
  path.left = normal->left, path.top = normal->top;
  path.right = normal->right, path.bottom = normal->bottom;
  std::string& out = path.ops;
  out.reserve(normal->vertices.size() * 16);
  const auto& v = normal->vertices;
  float cx = 0, cy = 0, sx = 0, sy = 0;  // current point and start of the subpath
  for (size_t i = 0; i < v.size(); ++i) {
    const unsigned cmd = v[i].cmd;
    if (cmd == kPathMoveTo) {
      point(out, v[i].x, v[i].y);
      out += "m\n";
      cx = sx = v[i].x, cy = sy = v[i].y;
    } else if (cmd == kPathLineTo) {
      point(out, v[i].x, v[i].y);
      out += "l\n";
      cx = v[i].x, cy = v[i].y;
    } else if (cmd == kPathQuadTo && i + 1 < v.size()) {
      // The cubic with control points two thirds of the way from each end to the quadratic's.
      const float qx = v[i].x, qy = v[i].y, ex = v[i + 1].x, ey = v[i + 1].y;
      point(out, cx + 2.0f / 3.0f * (qx - cx), cy + 2.0f / 3.0f * (qy - cy));
      point(out, ex + 2.0f / 3.0f * (qx - ex), ey + 2.0f / 3.0f * (qy - ey));
      point(out, ex, ey);
      out += "c\n";
      cx = ex, cy = ey;
      ++i;
    } else if (cmd == kPathCubicTo && i + 2 < v.size()) {
      point(out, v[i].x, v[i].y);
      point(out, v[i + 1].x, v[i + 1].y);
      point(out, v[i + 2].x, v[i + 2].y);
      out += "c\n";
      cx = v[i + 2].x, cy = v[i + 2].y;
      i += 2;
    } else if (cmd == kPathClose) {
      out += "h\n";
      cx = sx, cy = sy;
    }
  }
  return path;
}

std::optional<PdfStroke> to_pdf_stroke(const Stroke& stroke) {
  PdfStroke s;
  s.color = stroke.color;
  s.width = static_cast<float>(stroke.width);
  if (!(s.width > 0) || !std::isfinite(s.width)) return std::nullopt;
  s.cap = stroke.cap;
  s.join = stroke.join;
  if (stroke.dash) {
    // Written unchanged when PDF can express it; a pattern with a negative or non-finite length,
    // or with nothing but zeros, would make the page unreadable, so it draws solid instead.
    double total = 0;
    bool valid = true;
    for (float d : *stroke.dash) {
      valid &= std::isfinite(d) && d >= 0;
      total += d;
    }
    if (valid && total > 0) s.dash = *stroke.dash;
  }
  return s;
}

}  // namespace cv::pdf
