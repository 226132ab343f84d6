// The text layer's surface: fonts, resolution, shaping and metrics. Other layers include only this
// header.
#pragma once

#include "text/fonts.h"
#include "text/open_face.h"
#include "text/shaping.h"
#include "text/vmetrics.h"
