// The pdf layer's surface: the PDF document of a scene. Other layers include only this header.
#pragma once

#include "pdf/pdf_renderer.h"
