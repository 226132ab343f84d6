// The color layer's surface: colour spaces, colour-vision simulation, colormaps. Other layers
// include only this header.
#pragma once

#include "color/colorspace.h"
#include "color/cvd.h"
#include "color/interp.h"
#include "color/lut.h"
#include "color/registry.h"
