// The parallel layer's surface: the task pool. Other layers include only this header.
#pragma once

#include "parallel/pool.h"
