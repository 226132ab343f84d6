// The retained scene: a tree of drawables in page coordinates (points, origin top-left, y down).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/result.h"

namespace cv {

using Bytes = std::vector<uint8_t>;
// Immutable buffers shared between scenes, glyph runs, caches and render workers.
using SharedBytes = std::shared_ptr<const Bytes>;
using SharedFloats = std::shared_ptr<const std::vector<float>>;

inline SharedBytes share_bytes(Bytes bytes) {
  return std::make_shared<const Bytes>(std::move(bytes));
}

// sRGB with straight alpha; 255 is opaque.
struct Color {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;
};

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// (x, y) -> (a*x + c*y + e, b*x + d*y + f).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Affine identity() { return {}; }
  static Affine translate(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  Point apply(Point p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // this ∘ inner: inner is applied first.
  Affine then_inner(const Affine& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
  }
  bool operator==(const Affine&) const = default;
};

// Path elements; the variant index is the element's tag (MoveTo 0 ... Close 4).
struct MoveTo {
  Point p;
  bool operator==(const MoveTo&) const = default;
};
struct LineTo {
  Point p;
  bool operator==(const LineTo&) const = default;
};
struct QuadTo {
  Point c, p;
  bool operator==(const QuadTo&) const = default;
};
struct CurveTo {
  Point c1, c2, p;
  bool operator==(const CurveTo&) const = default;
};
struct Close {
  bool operator==(const Close&) const = default;
};
using PathElement = std::variant<MoveTo, LineTo, QuadTo, CurveTo, Close>;
using Path = std::vector<PathElement>;

enum class FillRule : uint8_t { NonZero = 0, EvenOdd = 1 };
enum class LineCap : uint8_t { Butt = 0, Round = 1, Square = 2 };
enum class LineJoin : uint8_t { Miter = 0, Round = 1, Bevel = 2 };

struct Stroke {
  Color color;
  double width = 1.0;
  std::optional<std::vector<float>> dash;  // on, off, on, off ...; absent = solid
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Round;
};

// One face: the whole font file, shared; its address identifies the face.
struct FontData {
  SharedBytes data;
  uint32_t index = 0;
};

struct PositionedGlyph {
  float x = 0, y = 0;  // origin relative to the text node, y down
  float advance = 0;
  uint32_t cluster = 0;  // byte offset into the run's text
  uint16_t id = 0;
};

struct GlyphRun {
  std::vector<PositionedGlyph> glyphs;
  std::string text;
  FontData font;
  float size = 0;
};

// Scalar field (normalised values, NaN = missing) and the RGBA LUT of a colormapped image.
struct ImageField {
  SharedFloats values;
  SharedBytes lut;
};

struct ImageData {
  SharedBytes rgba;  // straight-alpha RGBA8, rows top first; any length may arrive via add_image
  std::optional<ImageField> field;
  uint32_t width = 0, height = 0;

  // The buffer holds exactly width * height * 4 bytes (a product that would not fit in 64 bits
  // is never a buffer's length).
  bool has_valid_pixels() const;
  static ImageData with_field(const ImageData& image, std::vector<float> field, Bytes lut);
  static ImageData resampled_to(const ImageData& image, uint32_t tw, uint32_t th);
};

struct ClipPath {
  Path path;
  FillRule fill_rule = FillRule::NonZero;
};

struct PathNode {
  Path path;
  std::optional<Color> fill;
  std::optional<Stroke> stroke;
  FillRule fill_rule = FillRule::NonZero;
};

struct TextNode {
  std::vector<GlyphRun> runs;
  double x = 0, y = 0;
  Color color;
};

struct ImageNode {
  ImageData image;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // normalised: x0 <= x1, y0 <= y1
};

struct MarkersNode {
  Path path;  // the shape, centred on (0, 0)
  std::vector<Point> positions;
  std::optional<std::vector<Color>> colors;  // per-mark fill, overrides `fill`
  std::optional<Stroke> stroke;
  std::optional<Color> fill;
  FillRule fill_rule = FillRule::NonZero;

  // The marks drawn: one per position, but no more than there are colours when colours are given.
  size_t mark_count() const {
    return colors ? std::min(positions.size(), colors->size()) : positions.size();
  }
};

struct Node;

struct Group {
  std::vector<Node> children;
  std::optional<ClipPath> clip;
  Affine transform;
  float opacity = 1.0f;
};

struct Node : std::variant<PathNode, TextNode, ImageNode, MarkersNode, Group> {
  using variant::variant;
};

struct Scene {
  std::vector<Node> nodes;
  double width = 0, height = 0;
};

// How deep groups may nest. Every reader of the tree (renderers, the cache, destruction) walks it
// recursively with a small frame per level; this bound keeps that well inside a thread's stack,
// and deeper documents would be refused by the XML parsers and PDF viewers that read our output.
constexpr size_t kMaxGroupDepth = 1000;

// A scene under construction: the page plus the stack of groups opened and not yet closed.
struct SceneBuilder {
  Scene scene;
  std::vector<Group> open_groups;

  SceneBuilder(double width, double height) { scene.width = width, scene.height = height; }
  void push_node(Node node);
  // Opens a group; fails, changing nothing, when kMaxGroupDepth groups are already open.
  Status begin_group(Group group);
  // Closes the innermost open group into its parent; does nothing when none is open.
  void end_group();
};

// Every node added so far, at any depth, including the contents of groups still open (the open
// groups themselves are not nodes yet).
size_t count_nodes(const SceneBuilder& builder);

}  // namespace cv
