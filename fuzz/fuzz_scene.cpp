// A byte-coded program of Scene operations with arbitrary numbers, option strings and array
// lengths, built as the entry points build it, then rendered to PNG, SVG and PDF. Input: the page
// size, the output settings, then operations (one byte each, followed by its arguments).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "core/result.h"
#include "core/scene_build.h"
#include "core/xform.h"
#include "input.h"
#include "math/math.h"
#include "pdf/pdf.h"
#include "raster/raster.h"
#include "svg/svg.h"
#include "text/text.h"

namespace {

using namespace cv;
using namespace cv::text;
using namespace cv::raster;
using namespace cv::svg;
using namespace cv::pdf;

// Lengths the harness allows: enough for every code path, small enough for thousands of runs a
// second. Group nesting is held well below what recursive walks of the tree could meet.
constexpr size_t kMaxPoints = 4096;
// Longest text string any text or math operation reads.
constexpr size_t kMaxText = 256;
// Cap on open groups; main skips begin_group once it is reached.
constexpr size_t kMaxDepth = 64;
// A page bigger than this (in bytes of RGBA) is not rendered to PNG unless the renderer refuses
// it anyway (past 4 GB).
constexpr double kMaxPageBytes = 16e6;

// in.option picks one string from each of these tables.
const char* const kCaps[] = {"butt", "round", "square"};
const char* const kJoins[] = {"miter", "round", "bevel"};
const char* const kFillRules[] = {"nonzero", "evenodd"};
const char* const kScales[] = {"linear", "log", "symlog", "logit"};
const char* const kNorms[] = {"linear", "log", "symlog", "logit"};
const char* const kMarkers[] = {"o", "+", "x", "s", "D", "^", "v", "."};
const char* const kFonts[] = {"body", "bold", "italic", "bold italic", "math"};

// Braced initialisation evaluates left to right, so the four bytes are read in a fixed order.
Color color(fuzz::Input& in) { return {in.u8(), in.u8(), in.u8(), in.u8()}; }
std::optional<Color> maybe_color(fuzz::Input& in) {
  // One flag byte decides; without it the style keeps no colour.
  if (!in.flag()) return std::nullopt;
  return color(in);
}
std::optional<std::vector<float>> maybe_dash(fuzz::Input& in) {
  if (!in.flag()) return std::nullopt;
  // Zero to 16 entries of any float, including NaN and negatives; zero entries still give a dash
  // that is present but empty.
  std::vector<float> dash(in.count(16));
  for (float& d : dash) d = in.number_f();
  return dash;
}
std::vector<Point> points(fuzz::Input& in) {
  std::vector<Point> out(in.count(kMaxPoints));
  for (Point& p : out) p = {in.number(), in.number()};
  return out;
}
// Read into named locals first because function argument evaluation order is unspecified, and the
// input must be consumed in a fixed order.
DeviceMap device_map(fuzz::Input& in) {
  std::string xs = in.option(kScales), ys = in.option(kScales);
  double ax = in.number(), bx = in.number(), ay = in.number(), by = in.number();
  return make_device_map(xs, ys, ax, bx, ay, by);
}
DestRect dest_rect(fuzz::Input& in) { return {in.number(), in.number(), in.number(), in.number()}; }

void begin_group(fuzz::Input& in, SceneBuilder& b) {
  // Six arbitrary numbers, so singular, NaN or infinite transforms all reach the renderers.
  Affine m{in.number(), in.number(), in.number(), in.number(), in.number(), in.number()};
  std::optional<std::array<double, 4>> clip;
  if (in.flag()) clip = std::array<double, 4>{in.number(), in.number(), in.number(), in.number()};
  float opacity = in.flag() ? in.number_f() : 1.0f;
  std::optional<std::array<double, 3>> circle;
  if (in.flag()) circle = std::array<double, 3>{in.number(), in.number(), in.number()};
  // The group stays open in the builder until an end_group operation.
  b.begin_group(make_group(m, clip, opacity, circle));
}

// Every field is read whether or not it is used, so one operation's byte layout never depends on
// its own flags.
void add_path(fuzz::Input& in, SceneBuilder& b) {
  std::vector<Point> pts = points(in);
  std::string cap = in.option(kCaps), join = in.option(kJoins), rule = in.option(kFillRules);
  PathStyle style;
  style.stroke_color = maybe_color(in);
  style.stroke_width = in.number();
  style.fill_color = maybe_color(in);
  style.close = in.flag();
  style.dash = maybe_dash(in);
  style.cap = cap, style.join = join, style.fill_rule = rule;
  b.push_node(Node(make_path_node(pts, style)));
}

void add_text(fuzz::Input& in, SceneBuilder& b) {
  TextNode node;
  node.x = in.number(), node.y = in.number();
  std::string text = in.text(kMaxText), font = in.option(kFonts);
  // Arbitrary float size, including zero, negative and NaN.
  float size = in.number_f();
  node.color = color(in);
  node.runs = shape_with_fallback(font_for_kind(font), fallback_faces(), text, size);
  b.push_node(std::move(node));
}

void add_math(fuzz::Input& in, SceneBuilder& b) {
  float x = in.number_f(), y = in.number_f(), size = in.number_f();
  std::string text = in.text(kMaxText), font = in.option(kFonts);
  Color c = color(in);
  // Each node of the laid-out box is pushed separately, at the current nesting.
  math::Box box = math::string_box(math_fonts_for(font), text, size);
  for (Node& node : math::box_nodes(box, x, y, c)) b.push_node(std::move(node));
}

void add_image(fuzz::Input& in, SceneBuilder& b) {
  // Sizes are mostly small and consistent with the buffer, sometimes arbitrary.
  uint32_t w = in.flag() ? in.u32() : in.u8() % 17, h = in.flag() ? in.u32() : in.u8() % 17;
  // len is either an arbitrary count up to 4096 or the size's own w * h * 4 capped at 4096, so
  // mismatched buffers and huge u32 sides both occur.
  size_t len = in.flag() ? in.count(4096) : size_t(std::min<uint64_t>(uint64_t(w) * h * 4, 4096));
  Bytes rgba = in.bytes(len);
  // Makes the buffer exactly len bytes whatever in.bytes returned.
  rgba.resize(len);
  DestRect rect = dest_rect(in);
  bool fx = in.flag(), fy = in.flag();
  b.push_node(Node(make_image_node(std::move(rgba), w, h, rect, fx, fy)));
}

void add_colormapped_image(fuzz::Input& in, SceneBuilder& b) {
  std::vector<double> values = in.numbers(kMaxPoints);
  ColormappedImage source{};
  source.width = in.flag() ? in.u32() : in.u8() % 17;
  source.height = in.flag() ? in.u32() : in.u8() % 17;
  source.vmin = in.number(), source.vmax = in.number();
  // Either exactly 1024 bytes or an arbitrary length up to 2048.
  Bytes lut = in.bytes(in.flag() ? 1024 : in.count(2048));
  source.origin_upper = in.flag();
  DestRect rect = dest_rect(in);
  std::string norm = in.option(kNorms);
  source.norm = norm;
  source.flip_x = in.flag();
  // Points into the local vector, which lives until after make_colormapped_image_node has
  // returned.
  source.values = values.data();
  source.count = values.size();
  b.push_node(Node(make_colormapped_image_node(source, std::move(lut), rect)));
}

void add_line(fuzz::Input& in, SceneBuilder& b) {
  std::vector<double> xs = in.numbers(kMaxPoints), ys = in.numbers(kMaxPoints);
  DeviceMap map = device_map(in);
  LineStrokeStyle style;
  style.color = color(in);
  style.width = in.number();
  style.dash = maybe_dash(in);
  std::string cap = in.option(kCaps), join = in.option(kJoins);
  style.cap = cap, style.join = join;
  // Only the shorter array's length is used; the rest of the longer one is ignored.
  LineXform line{xs.data(), ys.data(), std::min(xs.size(), ys.size()), in.flag(), in.number()};
  b.push_node(Node(line_xform_node(map, line, style)));
}

void add_band(fuzz::Input& in, SceneBuilder& b) {
  std::vector<double> seq = in.numbers(kMaxPoints), lo = in.numbers(kMaxPoints),
                      hi = in.numbers(kMaxPoints);
  DeviceMap map = device_map(in);
  Color fill = color(in);
  BandXform band{seq.data(), lo.data(), hi.data(), std::min({seq.size(), lo.size(), hi.size()}),
                 in.flag()};
  // No node is pushed when band_xform_node returns none.
  if (auto node = band_xform_node(map, band, fill)) b.push_node(Node(std::move(*node)));
}

void add_markers(fuzz::Input& in, SceneBuilder& b, bool colored) {
  std::vector<double> xs = in.numbers(kMaxPoints), ys = in.numbers(kMaxPoints);
  DeviceMap map = device_map(in);
  std::string marker = in.option(kMarkers);
  MarkerStyle style;
  style.marker = marker;
  style.diameter = in.number();
  style.edge_color = maybe_color(in);
  style.edge_width = in.number();
  if (!colored) {
    Color fill = color(in);
    b.push_node(Node(markers_xform_node(map, xs.data(), ys.data(), std::min(xs.size(), ys.size()),
                                        style, fill)));
    return;
  }
  std::vector<Color> colors(in.count(kMaxPoints));
  for (Color& c : colors) c = color(in);
  // Count is the shortest of the three arrays.
  size_t n = std::min({xs.size(), ys.size(), colors.size()});
  b.push_node(
      Node(markers_xform_colored_node(map, xs.data(), ys.data(), colors.data(), n, style)));
}

// Pixel side of a page side as the renderer rounds it.
double page_side(double points, double scale) {
  // NaN fails v >= 1 and becomes 1; 0.3 points at scale 1 rounds to 0 and becomes 1; 640 points at
  // scale 2 gives 1280. The upper clamp is 2^32 - 1.
  double v = std::round(points * scale);
  return v >= 1 ? std::min(v, 4294967295.0) : 1;
}

// Pixels the SVG and PDF writers embed the scene's images at (each side at least one pixel,
// each image at most the writers' own cap). Enormous images are correct but take seconds each
// under the sanitizers, so pages that would embed more than kMaxEmbedPixels are not written.
constexpr double kMaxEmbedPixels = 4e6;
// Walks groups recursively, composing each group's transform, and estimates each image's pixels
// from the x and y scale lengths of the transform. Example: a 100 x 50 point image under scale 2
// counts 200 * 100 = 20000. Each side is at least 1, and each image counts at most 1.6e7, NaN
// included.
double embedded_pixels(const std::vector<Node>& nodes, const Affine& t) {
  double total = 0;
  for (const Node& node : nodes) {
    if (const auto* group = std::get_if<Group>(&node)) {
      total += embedded_pixels(group->children, t.then_inner(group->transform));
    } else if (const auto* image = std::get_if<ImageNode>(&node)) {
      double w = std::abs(image->x1 - image->x0) * std::hypot(t.a, t.b);
      double h = std::abs(image->y1 - image->y0) * std::hypot(t.c, t.d);
      double px = std::max(w, 1.0) * std::max(h, 1.0);
      total += std::isnan(px) ? 1.6e7 : std::min(px, 1.6e7);
    }
  }
  return total;
}

void render_all(const Scene& scene, double dpi, bool transparent, bool tagged) {
  // A dpi that is not finite and positive is treated as scale 1 for the size check only; the
  // renderers still receive the raw dpi.
  double scale = std::isfinite(dpi) && dpi > 0 ? dpi / 72 : 1;
  double bytes = page_side(scene.width, scale) * page_side(scene.height, scale) * 4;
  // 640 x 480 points at dpi 144 gives 1280 * 960 * 4 = 4.9e6 bytes, which is rendered. Pages over
  // 4e9 bytes still go to the renderer, which refuses them.
  if (bytes <= kMaxPageBytes || bytes > 4e9) (void)scene_to_png(scene, dpi, transparent);
  // For the embed estimate, a dpi that is not finite and positive uses 200/72.
  double writer_scale = std::isfinite(dpi) && dpi > 0 ? dpi / 72 : 200.0 / 72;
  if (embedded_pixels(scene.nodes, Affine::scale(writer_scale, writer_scale)) > kMaxEmbedPixels) {
    return;
  }
  try {
    (void)SvgWriter::render(scene, dpi);
  } catch (const InternalFailure&) {
  }
  (void)scene_to_pdf(scene, tagged, std::string("title"), std::nullopt, dpi);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  // Each side is either an arbitrary number or a small byte, so ordinary pages are common.
  double width = in.flag() ? in.number() : in.u8(), height = in.flag() ? in.number() : in.u8();
  double dpi = in.flag() ? in.number() : 72;
  bool transparent = in.flag(), tagged = in.flag();
  SceneBuilder builder(width, height);
  try {
    while (!in.empty()) {
      // Operations run until the input is exhausted; the byte is taken modulo 12.
      switch (in.u8() % 12) {
        case 0:
          // At the depth cap the operation reads no arguments, so the next byte is taken as a new
          // operation.
          if (builder.open_groups.size() < kMaxDepth) begin_group(in, builder);
          break;
        case 1:
          builder.end_group();
          break;
        case 2:
          add_path(in, builder);
          break;
        case 3:
          add_text(in, builder);
          break;
        case 4:
          add_math(in, builder);
          break;
        case 5:
          add_image(in, builder);
          break;
        case 6:
          add_colormapped_image(in, builder);
          break;
        case 7:
          add_line(in, builder);
          break;
        case 8:
          add_band(in, builder);
          break;
        case 9:
          add_markers(in, builder, false);
          break;
        case 10:
          add_markers(in, builder, true);
          break;
        case 11:
          // Renders the scene as built so far, possibly with groups still open, and the program
          // continues.
          render_all(builder.scene, dpi, transparent, tagged);
          break;
      }
    }
  } catch (const InternalFailure&) {
    // Raised to Python as the internal-failure exception; the scene stays as it was.
  }
  // Runs even after an exception, on whatever nodes were pushed before it.
  render_all(builder.scene, dpi, transparent, tagged);
  return 0;
}
