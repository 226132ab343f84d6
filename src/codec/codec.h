// The codec layer's surface: PNG/APNG and GIF encoders, the colour quantiser, Base64. Other layers
// include only this header.
#pragma once

#include "codec/base64.h"
#include "codec/gif_encode.h"
#include "codec/gif_frame.h"
#include "codec/png_encode.h"
