// The raster layer's surface: pixmaps of a scene, PNG pages and animations. Other layers include
// only this header.
#pragma once

#include "raster/animation.h"
#include "raster/png_scene.h"
