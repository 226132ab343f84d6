// Raster output of a scene.
#pragma once

#include "python/module.h"

namespace cv::py {

// py_scene_to_png renders through raster::scene_to_png under shared scene access and hands the
// encoded result to bytes_to_py.
CV_ENTRY(py_scene_to_png);
// py_scene_to_rgba uses the same binding, access mode and released render, but calls
// raster::render_straight_rgba and returns (width, height, pixel bytes) from the Pixmap.
CV_ENTRY(py_scene_to_rgba);

// The entry reads dpi as bound argument 0 and transparent as bound argument 1, matching the order
// listed here, so reordering the parameters changes which value each conversion receives.
inline constexpr EntryPoint TO_PNG{"to_png", "dpi: float = 200.0, transparent: bool = False",
                                   "bytes",
                                   R"doc(Render the page to a PNG file.

Runs without the interpreter lock; other threads may render the same scene
meanwhile.

Parameters
----------
dpi : float
    Pixels per inch (72 when not a positive finite number); the image is
    round(width * dpi / 72) x round(height * dpi / 72) pixels.
transparent : bool
    Transparent background instead of opaque white.

Returns
-------
bytes
    8-bit RGBA PNG, straight alpha, with the pixel density recorded.

Raises
------
ValueError
    When the page at this resolution exceeds the raster limit (4 GB of pixels).)doc"};

// TO_RGBA lists the same parameters as TO_PNG because both entries go through one helper that
// reads indexes 0 and 1.
inline constexpr EntryPoint TO_RGBA{
    "to_rgba", "dpi: float = 200.0, transparent: bool = False", "tuple[int, int, bytes]",
    R"doc(Render the page to raw RGBA pixels: exactly the pixels `to_png` encodes.

Runs without the interpreter lock.

Parameters
----------
dpi : float
    Pixels per inch (72 when not a positive finite number).
transparent : bool
    Transparent background instead of opaque white.

Returns
-------
(width, height, rgba)
    Pixel size and width * height * 4 bytes of straight (not premultiplied)
    RGBA, rows top to bottom; e.g.
    `PIL.Image.frombytes("RGBA", (width, height), rgba)` or
    `numpy.frombuffer(rgba, numpy.uint8).reshape(height, width, 4)`.

Raises
------
ValueError
    When the page at this resolution exceeds the raster limit (4 GB of pixels).)doc"};

}  // namespace cv::py
