// The data layer's surface: range scans, binning, density, contours, projection. Other layers
// include only this header.
#pragma once

#include "data/binning.h"
#include "data/contour.h"
#include "data/kde.h"
#include "data/projection.h"
#include "data/ranges.h"
