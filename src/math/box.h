// Laid-out math: boxes of drawing elements with width, ascent and depth. The baseline is y = 0,
// the left edge x = 0, y grows downwards.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/scene.h"

namespace cv::math {

// One drawing element: a glyph run with the origin (dx, dy), a filled path, or a path stroked with
// `stroke_width`. `color` is set by \textcolor and \colorbox; otherwise the caller's colour
// applies.
struct Draw {
  enum class Kind : uint8_t { Run, Fill, Stroke };
  Kind kind = Kind::Run;
  GlyphRun run;
  double dx = 0, dy = 0;
  Path path;
  double stroke_width = 0;
  std::optional<Color> color;

  static Draw glyphs(GlyphRun run, double dx = 0, double dy = 0);
  static Draw fill(Path path, std::optional<Color> color = std::nullopt);
  static Draw stroke(Path path, double width);
};

// The drawing elements of a box, immutable once built. A box placed inside a larger one is kept by
// reference together with its offset, never copied, so that a formula nested or chained n deep
// costs O(n) to build; the elements are read out once, in drawing order, by `visit`. Copies share
// the elements.
class Drawing {
 public:
  Drawing() = default;
  static Drawing of(Draw element);

  bool empty() const { return !node_; }
  // The same elements, those without a colour of their own taking `color` (inner colours win).
  Drawing coloured(Color color) const;

  // Calls f(element, dx, dy, colour) for every element in drawing order, where (dx, dy) is the
  // offset to add to the element and colour the one it takes when it has none of its own.
  template <typename F>
  void visit(F&& f) const;
  // The elements moved into place and coloured, in drawing order.
  std::vector<Draw> flatten() const;

 private:
  friend struct BoxBuilder;
  struct Node;
  struct Entry {
    std::shared_ptr<const Node> inner;
    double dx = 0, dy = 0;
  };
  // A leaf holds one element; any other node the boxes placed in it, in drawing order.
  struct Node {
    std::optional<Draw> element;
    std::vector<Entry> entries;
    std::optional<Color> color;
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Iterative: a chain of a million placed boxes must not recurse a million frames deep.
    ~Node();
  };
  explicit Drawing(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  std::shared_ptr<const Node> node_;
};

// The first or last glyph of a box, for math kerning between a nucleus and its scripts.
struct GlyphInfo {
  bool primary = false;  // from the primary math face
  uint32_t glyph = 0;
  double size = 0;
};

struct Box {
  Drawing drawing;
  std::optional<GlyphInfo> first, last;
  double width = 0;
  double ascent = 0;  // above the baseline
  double depth = 0;   // below the baseline
  double italic = 0;  // italic correction of the last glyph
};

// Collects drawing elements while boxes are placed side by side or stacked.
struct BoxBuilder {
  BoxBuilder() { entries_.reserve(4); }
  // Adds the elements of `box` moved by (dx, dy), by reference.
  void place(const Box& box, double dx, double dy) { place(box.drawing, dx, dy); }
  void place(const Drawing& drawing, double dx, double dy);
  void add(Draw element);
  void fill(Path path) { add(Draw::fill(std::move(path))); }
  void stroke(Path path, double width) { add(Draw::stroke(std::move(path), width)); }
  Drawing finish();

 private:
  std::vector<Drawing::Entry> entries_;
};

Path rect_path(double x0, double y0, double x1, double y1);
Path stroke_poly(const std::vector<Point>& points);
void translate_path(Path& path, double dx, double dy);

template <typename F>
void Drawing::visit(F&& f) const {
  struct Frame {
    const Node* node;
    size_t next;
    double dx, dy;
    std::optional<Color> color;
  };
  if (!node_) return;
  std::vector<Frame> stack{{node_.get(), 0, 0.0, 0.0, node_->color}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == 0 && top.node->element) f(*top.node->element, top.dx, top.dy, top.color);
    if (top.next == top.node->entries.size()) {
      stack.pop_back();
      continue;
    }
    const Entry& e = top.node->entries[top.next++];
    std::optional<Color> color = e.inner->color ? e.inner->color : top.color;
    stack.push_back({e.inner.get(), 0, top.dx + e.dx, top.dy + e.dy, color});
  }
}

}  // namespace cv::math
