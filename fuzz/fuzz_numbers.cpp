// The numeric kernels on arbitrary numbers (NaN, infinities, huge and tiny values): colormap
// stops and lookup tables, nice_ticks, solve_layout, range scans, histogram, hist2d, hexbin,
// kernel density and contours. Input: one byte choosing the kernel, then its arguments.
#include <algorithm>
#include <cstdint>

#include "color/color.h"
#include "core/result.h"
#include "core/scale.h"
#include "data/data.h"
#include "input.h"
#include "layout/layout.h"

namespace {

using namespace cv;
using namespace cv::color;
using namespace cv::data;
using namespace cv::layout;

// Output sizes follow from counts in the input; these keep each run's arrays to a few MB (the
// entry points allow up to 4 GB, which the fuzzer's memory limit does not).
constexpr size_t kMaxValues = 4096;
constexpr uint64_t kMaxCells = uint64_t(1) << 20;

const char* const kNorms[] = {"linear", "log", "symlog", "logit"};

void stops(fuzz::Input& in) {
  static const char* const kSpaces[] = {"oklab", "lab", "linear", "srgb"};
  std::vector<ColorStop> list(1 + in.count(64));
  for (ColorStop& s : list) s = {in.number(), Rgb8{in.u8(), in.u8(), in.u8()}};
  ColormapTable table = table_from_stops(std::move(list), parse_stop_space(in.option(kSpaces)));
  auto lut = rgba_lut(std::vector<Rgb8>(table.begin(), table.end()), in.number());
  std::vector<double> values = in.numbers(kMaxValues);
  ColorMapper mapper(share_bytes(lut.ok() ? *lut : Bytes(1024)), in.option(kNorms), in.number(),
                     in.number());
  std::vector<uint16_t> entries(values.size());
  map_to_entries(mapper, values.data(), values.size(), entries.data());
  for (uint16_t e : entries) (void)entry_color(mapper, e);
}

void ticks(fuzz::Input& in) {
  double lo = in.number(), hi = in.number();
  (void)nice_ticks(lo, hi, in.flag() ? in.u8() : in.u16());
}

void figure(fuzz::Input& in) {
  FigureSpec fig;
  fig.width = in.number(), fig.height = in.number();
  fig.nrows = in.count(64), fig.ncols = in.count(64);
  fig.cells.resize(in.count(256));
  for (CellBands& c : fig.cells) {
    std::array<double, 9> v;
    for (double& x : v) x = in.number();
    c = CellBands::from_array(v);
  }
  fig.outer_margin = in.number(), fig.hspace = in.number(), fig.wspace = in.number();
  fig.suptitle_h = in.number(), fig.legend_w = in.number();
  if (in.flag()) {
    fig.spans.emplace(in.count(256));
    for (Span& s : *fig.spans) s = {in.u32(), in.u32(), in.u32(), in.u32()};
  }
  if (in.flag()) fig.width_ratios = in.numbers(128);
  if (in.flag()) fig.height_ratios = in.numbers(128);
  (void)solve_layout(fig);
}

void ranges(fuzz::Input& in) {
  std::vector<double> a = in.numbers(kMaxValues), b = in.numbers(kMaxValues);
  size_t n = std::min(a.size(), b.size());
  (void)data_range(a.data(), a.size());
  (void)positive_range(a.data(), a.size());
  (void)paired_range(a.data(), b.data(), n);
  (void)offset_range(a.data(), b.data(), n, in.flag());
}

void binning(fuzz::Input& in) {
  std::vector<double> xs = in.numbers(kMaxValues), ys = in.numbers(kMaxValues);
  size_t n = std::min(xs.size(), ys.size());
  uint64_t bins = in.count(kMaxCells);
  std::optional<std::pair<double, double>> range;
  if (in.flag()) range = std::pair{in.number(), in.number()};
  (void)histogram(xs.data(), xs.size(), bins, range, in.flag());
  Grid2d grid{in.count(1024), in.count(1024), in.number(), in.number(), in.number(), in.number()};
  if (check_hist2d_bins(grid.nx, grid.ny)) (void)hist2d(xs.data(), ys.data(), n, grid);
  uint64_t gridsize = in.count(512);
  // Read in order: the order of a call's argument evaluation is unspecified.
  double hx0 = in.number(), hx1 = in.number(), hy0 = in.number(), hy1 = in.number();
  (void)hexbin(xs.data(), ys.data(), n, gridsize, hx0, hx1, hy0, hy1);
}

void kde(fuzz::Input& in) {
  std::vector<double> samples = in.numbers(1024), grid = in.numbers(1024);
  if (samples.empty()) samples.push_back(in.number());  // the entry point refuses no samples
  (void)gaussian_kde(samples, grid, in.number());
}

void contours(fuzz::Input& in) {
  uint64_t w = in.count(64), h = in.count(64);
  std::vector<double> values = in.numbers(kMaxValues);
  std::vector<double> levels = in.numbers(32);
  if (!check_grid(values.size(), w, h, "contour_lines")) {
    (void)contour_lines(values.data(), w, h, levels.data(), levels.size());
    uint64_t upsample = in.count(64);
    Bytes lut = in.bytes(in.count(256));
    auto size = contourf_size(w, h, levels.size(), upsample);
    if (size && size->bytes() <= 16e6) {
      (void)contourf_image(values.data(), w, h, levels.data(), levels.size(), lut, upsample);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  try {
    switch (in.u8() % 7) {
      case 0: stops(in); break;
      case 1: ticks(in); break;
      case 2: figure(in); break;
      case 3: ranges(in); break;
      case 4: binning(in); break;
      case 5: kde(in); break;
      case 6: contours(in); break;
    }
  } catch (const InternalFailure&) {
    // Raised to Python as the internal-failure exception (a band table too short, a tick count
    // that cannot be allocated): reported, never fatal.
  }
  return 0;
}
