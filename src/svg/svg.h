// The svg layer's surface: the SVG document of a scene. Other layers include only this header.
#pragma once

#include "svg/svg_writer.h"
