// Parameter descriptions shared by several entry points. A row's doc names one on a line of its
// own as {{name}}; the module's doc strings and the type stub both expand it from this table.
#pragma once

namespace cv::py {

struct DocFragment {
  const char* name;
  const char* text;
};

inline constexpr DocFragment DOC_FRAGMENTS[] = {
    {"xform", R"doc(ax, bx, ay, by : float
    Device transform: a data point maps to (ax*Sx(x) + bx, ay*Sy(y) + by) in
    the current group's space (points), Sx and Sy being the axis scales.)doc"},
    {"scales", R"doc(x_scale, y_scale : str
    Axis scale applied to the data before the device transform: "linear",
    "log" (base 10, values <= 0 dropped), "symlog" or "symlog:C" (linear
    within +-C, default C = 1), "logit" (0 < v < 1). Any other name is linear.)doc"},
    {"marker", R"doc(marker : {"o", "+", "x", "s", "D", "^", "v"}
    Circle, plus, cross, square, diamond, triangle up, triangle down; any
    other name draws a circle.)doc"},
    {"font", R"doc(font : str
    Face selector: "body" (regular), "body-bold", "body-italic",
    "body-bolditalic", or "math" (the math font set's face). Any selector
    containing "bold" / "italic" / "oblique" picks that style; anything else
    gives the regular body face.)doc"},
};

}  // namespace cv::py
