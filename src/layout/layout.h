// The layout layer's surface: the figure layout solver and nice ticks. Other layers include only
// this header.
#pragma once

#include "layout/figure_layout.h"
#include "layout/nice_ticks.h"
