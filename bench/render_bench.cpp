// Times a 1280 x 960 page rendered in bands against the same page drawn as one band.
// Usage: render_bench [busy|light|many] [repeats]. Prints the band plan, one line per mode and the
// ratio.
#include <hb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core/geometry.h"
#include "raster/render.h"

namespace {

using namespace cv;
using namespace cv::raster;

// Builds an open path of n points spread evenly from x0 to x1. Each y is a sine of height amp
// around y0, plus noise from a 32-bit linear congruential step, so the same seed gives the same
// path on every run. s >> 8 keeps 24 bits; dividing by 2^24 gives [0, 1), and after subtracting
// 0.5 the noise stays within ±0.15 * amp (±3.75 for amp 25).
Path polyline(int n, double x0, double x1, double y0, double amp, double freq, uint32_t seed) {
  Path p;
  uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    s = s * 1664525u + 1013904223u;
    const double noise = (double(s >> 8) / double(1 << 24) - 0.5) * amp * 0.3;
    // i = 0 gives x0 and i = n - 1 gives x1 exactly.
    const double x = x0 + (x1 - x0) * i / (n - 1);
    const double y = y0 + amp * std::sin(i * freq) + noise;
    if (i == 0)
      p.push_back(MoveTo{{x, y}});
    else
      p.push_back(LineTo{{x, y}});
  }
  return p;
}

// Closed axis-aligned rectangle, visiting its corners (x0,y0), (x1,y0), (x1,y1), (x0,y1).
Path rect(double x0, double y0, double x1, double y1) {
  return {MoveTo{{x0, y0}}, LineTo{{x1, y0}}, LineTo{{x1, y1}}, LineTo{{x0, y1}}, Close{}};
}

// Stroke only, with butt caps and round joins; with no dash given, the line is solid.
Node stroke_node(Path p, Color c, double w, std::optional<std::vector<float>> dash = {}) {
  PathNode n;
  n.path = std::move(p);
  n.stroke = Stroke{c, w, std::move(dash), LineCap::Butt, LineJoin::Round};
  return Node(std::move(n));
}

Node fill_node(Path p, Color c) {
  PathNode n;
  n.path = std::move(p);
  n.fill = c;
  return Node(std::move(n));
}

// Reads one fixed system font path as face 0; when it cannot be opened the pages leave out every
// label.
std::optional<FontData> load_font() {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  if (!in) return std::nullopt;
  return FontData{share_bytes(Bytes(std::istreambuf_iterator<char>(in), {})), 0};
}

// Glyph ids for ASCII text without shaping: enough for a benchmark page.
Node label(const FontData& font, const char* text, double x, double y, float size) {
  // Read-only blob over the font bytes with no release callback, so font.data must outlive the
  // HarfBuzz objects; they are destroyed before label returns.
  hb_blob_t* blob =
      hb_blob_create(reinterpret_cast<const char*>(font.data->data()), unsigned(font.data->size()),
                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* hb = hb_font_create(face);
  // Font units to the run's size: for example, 2048 units per em at size 8 gives a scale of
  // 8/2048.
  const float scale = size / float(hb_face_get_upem(face));
  GlyphRun run;
  run.font = font;
  run.size = size;
  run.text = text;
  float pen = 0;
  for (const char* c = text; *c; ++c) {
    hb_codepoint_t g = 0;
    // g starts at 0, and the call's result is ignored.
    hb_font_get_nominal_glyph(hb, hb_codepoint_t(*c), &g);
    // Each glyph records the pen position, the byte offset of its character in text and its glyph
    // id.
    run.glyphs.push_back({pen, 0, 0, uint32_t(c - text), uint16_t(g)});
    // Pen advances by the horizontal advance only, with no kerning.
    pen += float(hb_font_get_glyph_h_advance(hb, g)) * scale;
  }
  hb_font_destroy(hb), hb_face_destroy(face), hb_blob_destroy(blob);
  TextNode t;
  t.runs = {run};
  t.x = x, t.y = y;
  t.color = {30, 30, 30, 255};
  return Node(std::move(t));
}

// Four panels of a figure at 1280 x 960 pixels (640 x 480 points at 2 px per point): dense lines,
// a colour-mapped scatter, a heat map with contours-like strokes, filled areas, dashed grids and
// labels, each panel clipped to its axes.
Scene busy_page() {
  Scene s;
  // Size in points; rendering at scale 2 gives the 1280 x 960 pixels the plan and printout use.
  s.width = 640, s.height = 480;
  // Background drawn first so everything after paints over it.
  s.nodes.push_back(fill_node(rect(0, 0, 640, 480), {250, 250, 250, 255}));
  auto font = load_font();
  // Top-left corners of the 270 x 190 panels; the right-hand panel at x 340 ends at 610.
  const double panels[4][2] = {{40, 30}, {340, 30}, {40, 260}, {340, 260}};
  for (int k = 0; k < 4; ++k) {
    const double px = panels[k][0], py = panels[k][1], w = 270, h = 190;
    Group axes;
    // Clip to the panel so lines, rings and the image stay inside their axes.
    axes.clip = ClipPath{rect(px, py, px + w, py + h), FillRule::NonZero};
    // Five dashed grid lines at h/6 through 5h/6; with h = 190 the first sits 31.7 points below
    // py.
    for (int g = 1; g < 6; ++g) {
      axes.children.push_back(
          stroke_node({MoveTo{{px, py + h * g / 6}}, LineTo{{px + w, py + h * g / 6}}},
                      {200, 200, 200, 255}, 0.5, std::vector<float>{2, 2}));
    }
    if (k == 0) {
      // Four 40000-point lines at 0.2, 0.4, 0.6 and 0.8 of the height, each with its own
      // frequency, seed and colour.
      for (int line = 0; line < 4; ++line) {
        axes.children.push_back(
            stroke_node(polyline(40000, px, px + w, py + h * (0.2 + 0.2 * line), 25,
                                 0.0021 * (line + 1), 7 + line),
                        {uint8_t(40 + 60 * line), 90, uint8_t(220 - 50 * line), 255}, 0.8));
      }
    } else if (k == 1) {
      // One circle shape stamped at 30000 positions; colors is emplaced first so each marker can
      // carry its own colour.
      MarkersNode m;
      append_circle(m.path, 0, 0, 2.5, 0.01);
      m.stroke = Stroke{{20, 20, 20, 255}, 0.5, std::nullopt, LineCap::Butt, LineJoin::Round};
      m.colors.emplace();
      // Two draws per marker give u and v in [0, 1); y stays within 0.45 h of the panel's middle.
      uint32_t r = 99;
      for (int i = 0; i < 30000; ++i) {
        r = r * 1664525u + 1013904223u;
        const double u = double(r >> 8) / double(1 << 24);
        r = r * 1664525u + 1013904223u;
        const double v = double(r >> 8) / double(1 << 24);
        m.positions.push_back({px + w * u, py + h * (0.5 + 0.45 * std::sin(6 * u) * v)});
        m.colors->push_back({uint8_t(255 * u), uint8_t(255 * v), 160, 220});
      }
      axes.children.push_back(Node(std::move(m)));
    } else if (k == 2) {
      ImageNode img;
      // A 300 x 300 opaque image, 4 bytes per pixel in row order (360000 bytes), stretched over
      // the panel.
      const uint32_t n = 300;
      Bytes px_bytes;
      for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
          const double v = 0.5 + 0.5 * std::sin(x * 0.05) * std::cos(y * 0.04);
          px_bytes.insert(px_bytes.end(),
                          {uint8_t(255 * v), uint8_t(80 + 100 * v), uint8_t(255 * (1 - v)), 255});
        }
      img.image.rgba = share_bytes(std::move(px_bytes));
      img.image.width = img.image.height = n;
      img.x0 = px, img.y0 = py, img.x1 = px + w, img.y1 = py + h;
      axes.children.push_back(Node(std::move(img)));
      // Radii 8 to 107; the outer rings exceed the half height of 95 and are cut by the clip.
      for (int c = 0; c < 12; ++c) {
        Path ring;
        append_circle(ring, px + w / 2, py + h / 2, 8.0 + 9 * c, 0.001);
        axes.children.push_back(stroke_node(std::move(ring), {0, 0, 0, 200}, 0.7));
      }
    } else {
      // Three areas closed down to the panel's bottom edge, each in a group at opacity 0.5 so the
      // overlaps blend.
      for (int band = 0; band < 3; ++band) {
        Path area = polyline(5000, px, px + w, py + h * (0.3 + 0.2 * band), 20, 0.004, 31 + band);
        area.push_back(LineTo{{px + w, py + h}});
        area.push_back(LineTo{{px, py + h}});
        area.push_back(Close{});
        Group layer;
        layer.opacity = 0.5f;
        layer.children.push_back(
            fill_node(area, {uint8_t(200 - 60 * band), 120, uint8_t(60 * band), 255}));
        axes.children.push_back(Node(std::move(layer)));
      }
    }
    s.nodes.push_back(Node(std::move(axes)));
    // Frame pushed outside the clipped group so its full stroke width shows.
    s.nodes.push_back(stroke_node(rect(px, py, px + w, py + h), {0, 0, 0, 255}, 1.0));
    if (font) {
      // Six tick labels, 0.0 to 1.0, per axis; the y labels run upwards so 0.0 sits at the bottom.
      for (int t = 0; t <= 5; ++t) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", t * 0.2);
        s.nodes.push_back(label(*font, text, px + w * t / 5 - 8, py + h + 12, 8));
        s.nodes.push_back(label(*font, text, px - 20, py + h - h * t / 5 + 3, 8));
      }
      s.nodes.push_back(label(*font, "Panel title with a few words", px + 60, py - 8, 11));
    }
  }
  return s;
}

// A page only just heavy enough to be banded: one modest line, a frame and a title.
Scene light_page() {
  // 800 points and a frame, one title when the font loads.
  Scene s;
  s.width = 640, s.height = 480;
  s.nodes.push_back(
      stroke_node(polyline(800, 40, 600, 240, 150, 0.01, 3), {20, 60, 200, 255}, 1.0));
  s.nodes.push_back(stroke_node(rect(40, 30, 600, 450), {0, 0, 0, 255}, 1.0));
  if (auto font = load_font()) s.nodes.push_back(label(*font, "A light page", 280, 20, 12));
  return s;
}

// Many small separate shapes: per-node overhead rather than per-pixel work.
Scene many_page() {
  Scene s;
  s.width = 640, s.height = 480;
  for (int i = 0; i < 50000; ++i) {
    // x wraps every 630 points: i = 100 gives 731 - 630 + 5 = 106, and y = 5 + 100 = 105.
    const double x = 5 + (i * 7.31) - 630 * int(i * 7.31 / 630), y = 5 + (i % 467);
    s.nodes.push_back(fill_node(rect(x, y, x + 3, y + 2), {uint8_t(i), 100, 200, 255}));
  }
  return s;
}

// Times one render at scale 2; a failed render ends the program with status 1, since its time
// would mean nothing.
double seconds_for(const Scene& scene, Banding banding) {
  const auto t0 = std::chrono::steady_clock::now();
  auto r = render_pixmap(scene, false, 2.0, banding);
  const auto t1 = std::chrono::steady_clock::now();
  if (!r.ok()) {
    std::fprintf(stderr, "render failed: %s\n", r.failure().message.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double>(t1 - t0).count();
}

// Takes its vector by value so sorting leaves the caller's alone; with an even count it returns
// the upper middle. main always passes at least one value.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "busy";
  // At least one repeat, so median never sees an empty vector; 7 by default.
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  // Any kind other than light or many gives the busy page.
  const Scene scene = kind == "light" ? light_page() : kind == "many" ? many_page() : busy_page();
  // Work measured under the same 2x scale the renders use, so the printed plan matches what
  // Automatic chooses.
  const uint64_t work = scene_work(scene.nodes, Affine::scale(2, 2));
  const BandPlan plan = plan_bands(1280, 960, work);
  // Result discarded; only its side effect of starting the pool matters.
  seconds_for(scene, Banding::Automatic);  // warm the task pool
  // Alternating runs, so that load from elsewhere on the machine hits both modes alike.
  std::vector<double> singles, bandeds;
  for (int i = 0; i < repeats; ++i) {
    singles.push_back(seconds_for(scene, Banding::Single));
    bandeds.push_back(seconds_for(scene, Banding::Automatic));
  }
  const double single = median(singles), banded = median(bandeds);
  std::printf("page 1280x960 px, work %llu, %u bands of %u rows\n", (unsigned long long)work,
              plan.bands, plan.rows_per_band);
  std::printf("one band   %8.1f ms\n", single * 1e3);
  std::printf("banded     %8.1f ms\n", banded * 1e3);
  // Above 1 means banding was faster.
  std::printf("speed-up   %8.2fx\n", single / banded);
  return 0;
}
