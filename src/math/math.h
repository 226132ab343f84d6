// The math layer's surface: mixed text and math laid out into scene nodes. Other layers include
// only this header.
#pragma once

#include "math/string_box.h"
