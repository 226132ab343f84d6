// Scatter marker shapes, centred on (0, 0), y down.
#pragma once

#include <string_view>

#include "core/scene.h"

namespace cv {

// Appends the outline of `marker` with radius r: a one-character name from "+", "x", "s", "D",
// "^", "v" picks that shape; any other name picks the circle.
void append_marker(Path& path, std::string_view marker, double r);

// "+" and "x" are open strokes without area.
bool is_open_marker(std::string_view marker);

// The area an open marker covers when stroked with round caps of `width`, as a closed shape that
// can be filled (one rounded bar per stroke, all wound the same way so non-zero fills the union).
void append_open_marker_outline(Path& path, std::string_view marker, double r, double width);

}  // namespace cv
