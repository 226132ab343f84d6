#include <cmath>
#include <cstring>

#include "data/contour.h"
#include "parallel/parallel.h"

namespace cv::data {

Status check_grid(size_t len, uint64_t w, uint64_t h, const std::string& name) {
  uint64_t cells;
  const std::string shape = std::to_string(w) + "x" + std::to_string(h);
  if (__builtin_mul_overflow(w, h, &cells)) {
    return value_error(name + ": grid shape " + shape + " overflows");
  }
  if (len < cells) {
    return value_error(name + ": grid is " + shape + " = " + std::to_string(cells) +
                       " values but only " + std::to_string(len) +
                       " were given; rows must all be the same length");
  }
  return {};
}

namespace {

inline bool finite(double v) { return v - v == 0; }

// Where the level crosses from value p to value q, as a fraction of the way; the middle when the
// two are equal.
inline double crossing(double level, double p, double q) {
  return p == q ? 0.5 : (level - p) / (q - p);
}

// Whether each value of a row is at or above the level (NaN is not).
void mark_high(const double* row, size_t w, double level, uint8_t* high) {
  for (size_t c = 0; c < w; ++c) high[c] = row[c] >= level;
}

// True when the eight cells from column c on have all corners on one side of the level (most
// cells of a smooth field do); needs c + 8 < w.
inline bool eight_flat_cells(const uint8_t* top, const uint8_t* bottom, size_t c) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  uint64_t t, b;
  std::memcpy(&t, top + c, 8);
  std::memcpy(&b, bottom + c, 8);
  return t == b && (t == 0 || t == kOnes) && top[c + 8] == top[c] && bottom[c + 8] == top[c];
}

}  // namespace

std::vector<IsoSeg> march_level(const double* v, size_t w, size_t h, double level) {
  std::vector<IsoSeg> segments;
  std::vector<uint8_t> high_top(w + 8), high_bottom(w + 8);
  mark_high(v, w, level, high_top.data());
  for (size_t r = 0; r + 1 < h; ++r) {
    const double* top = v + r * w;
    const double* bottom = top + w;
    mark_high(bottom, w, level, high_bottom.data());
    const uint8_t* ht = high_top.data();
    const uint8_t* hb = high_bottom.data();
    const double y = double(r);
    for (size_t c = 0; c + 1 < w; ++c) {
      if (c + 8 < w && eight_flat_cells(ht, hb, c)) {
        c += 7;
        continue;
      }
      const int kind = 8 * ht[c] + 4 * ht[c + 1] + 2 * hb[c + 1] + hb[c];
      if (kind == 0 || kind == 15) continue;
      const double tl = top[c], tr = top[c + 1], bl = bottom[c], br = bottom[c + 1];
      if (!finite(tl) || !finite(tr) || !finite(bl) || !finite(br)) continue;

      const double x = double(c);
      const uint64_t at = uint64_t(r) * w + c;
      struct End {
        Point p;
        uint64_t key;
      };
      auto T = [&] { return End{{x + crossing(level, tl, tr), y}, 2 * at}; };
      auto B = [&] { return End{{x + crossing(level, bl, br), y + 1}, 2 * (at + w)}; };
      auto L = [&] { return End{{x, y + crossing(level, tl, bl)}, 2 * at + 1}; };
      auto R = [&] { return End{{x + 1, y + crossing(level, tr, br)}, 2 * (at + 1) + 1}; };
      auto add = [&](End first, End second) {
        segments.push_back({first.p, second.p, first.key, second.key});
      };
      switch (kind) {
        case 1:
        case 14:
          add(B(), L());
          break;
        case 2:
        case 13:
          add(R(), B());
          break;
        case 3:
        case 12:
          add(R(), L());
          break;
        case 4:
        case 11:
          add(T(), R());
          break;
        case 6:
        case 9:
          add(T(), B());
          break;
        case 7:
        case 8:
          add(T(), L());
          break;
        case 5:
        case 10: {
          // Saddle: the centre mean decides which pair of corners the lines separate.
          const double mean = (tl + tr + br + bl) * 0.25;
          const bool join_left_top = kind == 5 ? mean >= level : mean < level;
          if (join_left_top) {
            add(L(), T());
            add(R(), B());
          } else {
            add(T(), R());
            add(B(), L());
          }
          break;
        }
      }
    }
    high_top.swap(high_bottom);
  }
  return segments;
}

namespace {

constexpr size_t kNone = SIZE_MAX;

// Edge key -> the (at most two) segments with an end on that edge, in the order they were added.
// Open addressing over a power-of-two table; keys never reach the empty marker.
class EdgeMap {
 public:
  struct Entry {
    uint64_t key = kEmpty;
    size_t slot[2] = {kNone, kNone};
  };

  explicit EdgeMap(size_t keys) {
    size_t capacity = 16;
    int bits = 4;
    while (capacity < 2 * keys) capacity *= 2, ++bits;
    table_.resize(capacity);
    mask_ = capacity - 1;
    shift_ = 64 - bits;
  }

  void add(uint64_t key, size_t segment) {
    Entry& e = find(key);
    e.key = key;
    if (e.slot[0] == kNone) {
      e.slot[0] = segment;
    } else if (e.slot[1] == kNone) {
      e.slot[1] = segment;
    }
  }

  const Entry& at(uint64_t key) { return find(key); }

  size_t uses(uint64_t key) {
    const Entry& e = find(key);
    return (e.slot[0] != kNone) + (e.slot[1] != kNone);
  }

 private:
  static constexpr uint64_t kEmpty = UINT64_MAX;

  Entry& find(uint64_t key) {
    // Fibonacci hashing: the top bits of the product spread neighbouring keys apart.
    size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> shift_);
    while (table_[i].key != key && table_[i].key != kEmpty) i = (i + 1) & mask_;
    return table_[i];
  }

  std::vector<Entry> table_;
  size_t mask_ = 0;
  int shift_ = 60;
};

}  // namespace

std::vector<Polyline> stitch(const std::vector<IsoSeg>& segments, size_t level) {
  EdgeMap edges(2 * segments.size());
  for (size_t s = 0; s < segments.size(); ++s) {
    edges.add(segments[s].ka, s);
    edges.add(segments[s].kb, s);
  }
  std::vector<char> visited(segments.size(), 0);
  std::vector<Polyline> lines;

  auto walk = [&](uint64_t start, size_t s) {
    Polyline line{level, false, {}};
    bool entered_by_first = segments[s].ka == start;
    line.points.push_back(entered_by_first ? segments[s].a : segments[s].b);
    for (;;) {
      visited[s] = 1;
      const IsoSeg& seg = segments[s];
      const uint64_t exit = entered_by_first ? seg.kb : seg.ka;
      if (exit == start) {
        line.closed = true;
        break;
      }
      line.points.push_back(entered_by_first ? seg.b : seg.a);
      const EdgeMap::Entry& next = edges.at(exit);
      if (next.slot[0] != kNone && !visited[next.slot[0]]) {
        s = next.slot[0];
      } else if (next.slot[1] != kNone && !visited[next.slot[1]]) {
        s = next.slot[1];
      } else {
        break;
      }
      entered_by_first = segments[s].ka == exit;
    }
    lines.push_back(std::move(line));
  };

  for (size_t s = 0; s < segments.size(); ++s) {
    if (visited[s]) continue;
    if (edges.uses(segments[s].ka) == 1) {
      walk(segments[s].ka, s);
    } else if (edges.uses(segments[s].kb) == 1) {
      walk(segments[s].kb, s);
    }
  }
  for (size_t s = 0; s < segments.size(); ++s) {
    if (!visited[s]) walk(segments[s].ka, s);
  }
  return lines;
}

std::vector<Polyline> contour_lines(const double* values, uint64_t w, uint64_t h,
                                    const double* levels, size_t nlevels) {
  if (w < 2 || h < 2) return {};
  // Levels are independent: each is traced on its own worker and the results joined in order.
  std::vector<std::vector<Polyline>> per_level(nlevels);
  parallel::for_each_index(nlevels, [&](size_t k) {
    per_level[k] = stitch(march_level(values, size_t(w), size_t(h), levels[k]), k);
  });
  std::vector<Polyline> all;
  for (auto& lines : per_level) {
    for (auto& line : lines) all.push_back(std::move(line));
  }
  return all;
}

}  // namespace cv::data
