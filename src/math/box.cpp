/*
 * Builds and tears down the shared, immutable drawing trees behind math boxes. The Draw factories
 * make leaf elements. BoxBuilder collects entries, each a node plus an offset, and finish wraps
 * them in one new node, while Drawing::of and coloured wrap a single node. flatten walks the tree
 * through visit and copies every element out with its accumulated offset and inherited colour
 * applied. Node's destructor dismantles the part of the tree it alone owns using an explicit stack
 * instead of recursion.
 */
#include "math/box.h"

namespace cv::math {

void translate_path(Path& path, double dx, double dy) {
  auto move = [&](Point& p) { p.x += dx, p.y += dy; };
  for (PathElement& e : path) {
    std::visit(
        [&](auto& el) {
          using T = std::decay_t<decltype(el)>;
          if constexpr (std::is_same_v<T, MoveTo> || std::is_same_v<T, LineTo>) {
            move(el.p);
          } else if constexpr (std::is_same_v<T, QuadTo>) {
            move(el.c), move(el.p);
          } else if constexpr (std::is_same_v<T, CurveTo>) {
            move(el.c1), move(el.c2), move(el.p);
          }
        },
        e);
  }
}

Draw Draw::glyphs(GlyphRun run, double dx, double dy) {
  Draw d;
  d.kind = Kind::Run;
  d.run = std::move(run);
  d.dx = dx, d.dy = dy;
  return d;
}

Draw Draw::fill(Path path, std::optional<Color> color) {
  Draw d;
  d.kind = Kind::Fill;
  d.path = std::move(path);
  d.color = color;
  return d;
}

Draw Draw::stroke(Path path, double width) {
  Draw d;
  d.kind = Kind::Stroke;
  d.path = std::move(path);
  d.stroke_width = width;
  return d;
}

Drawing::Node::~Node() {
  std::vector<std::shared_ptr<const Node>> pending;
  // Leaves and shared nodes go at once; a node this one alone holds and that holds others is
  // emptied here first, so that no destructor frees more than one level.
  auto take_inner = [&](Node& node) {
    for (Entry& e : node.entries) {
      // A child that other holders still share is only released here, which drops its count
      // without freeing anything further.
      if (e.inner.use_count() == 1 && !e.inner->entries.empty()) {
        pending.push_back(std::move(e.inner));
      } else {
        e.inner.reset();
      }
    }
    node.entries.clear();
  };
  take_inner(*this);
  while (!pending.empty()) {
    // Holding the node in this local keeps it alive until take_inner has emptied it, so its own
    // destructor at the end of the iteration finds no entries to free.
    std::shared_ptr<const Node> node = std::move(pending.back());
    pending.pop_back();
    // Nodes are created mutable (make_shared<Node>) and only exposed as const.
    take_inner(const_cast<Node&>(*node));
  }
}

Drawing Drawing::of(Draw element) {
  auto node = std::make_shared<Node>();
  node->element = std::move(element);
  return Drawing(std::move(node));
}

Drawing Drawing::coloured(Color color) const {
  if (!node_) return {};
  auto node = std::make_shared<Node>();
  // The wrapper has no element, only this entry at zero offset; visit passes its colour down to
  // inner nodes that have none of their own.
  node->entries.push_back({node_, 0, 0});
  node->color = color;
  return Drawing(std::move(node));
}

std::vector<Draw> Drawing::flatten() const {
  std::vector<Draw> out;
  visit([&](const Draw& d, double dx, double dy, const std::optional<Color>& color) {
    out.push_back(d);
    Draw& moved = out.back();
    // A glyph run keeps its origin in dx and dy, while a path has no origin field, so each of its
    // points is moved instead.
    if (moved.kind == Draw::Kind::Run) {
      moved.dx += dx, moved.dy += dy;
    } else {
      translate_path(moved.path, dx, dy);
    }
    // An element's own colour wins; the inherited one may itself be nullopt, leaving the colour to
    // the caller.
    if (!moved.color) moved.color = color;
  });
  return out;
}

void BoxBuilder::place(const Drawing& drawing, double dx, double dy) {
  if (!drawing.empty()) entries_.push_back({drawing.node_, dx, dy});
}

void BoxBuilder::add(Draw element) {
  entries_.push_back({Drawing::of(std::move(element)).node_, 0, 0});
}

Drawing BoxBuilder::finish() {
  if (entries_.empty()) return {};
  auto node = std::make_shared<Drawing::Node>();
  node->entries = std::move(entries_);
  // Clearing the moved-from vector leaves the builder empty and reusable for another finish.
  entries_.clear();
  return Drawing(std::move(node));
}

Path rect_path(double x0, double y0, double x1, double y1) {
  return {MoveTo{{x0, y0}}, LineTo{{x1, y0}}, LineTo{{x1, y1}}, LineTo{{x0, y1}}, Close{}};
}

Path stroke_poly(const std::vector<Point>& points) {
  Path path;
  for (size_t i = 0; i < points.size(); ++i) {
    // The first point starts the subpath and the rest are joined by lines with no Close, so the
    // path stays open; no points give an empty path.
    if (i == 0) {
      path.push_back(MoveTo{points[i]});
    } else {
      path.push_back(LineTo{points[i]});
    }
  }
  return path;
}

}  // namespace cv::math
