// Vector output of a scene as an SVG document.
#pragma once

#include "python/module.h"

namespace cv::py {

// Converts only dpi, as bound argument 0, under shared access, then returns the document through
// to_py as a str rather than bytes.
CV_ENTRY(py_scene_to_svg);

// dpi is the only parameter; the PDF entry refers to this text for the meaning of its own dpi.
inline constexpr EntryPoint TO_SVG{"to_svg", "dpi: float = 200.0", "str",
                                   R"doc(The page as a self-contained SVG document.

One user unit per point; text stays text with its faces embedded as web
fonts; markers are defined once and instanced; images are embedded as PNG.
Runs without the interpreter lock.

Parameters
----------
dpi : float
    Pixels per inch for embedded images: larger images are downsampled to
    it, images under 72 pixels per inch upsampled to it (200 when not a
    positive finite number).

Returns
-------
str
    The SVG document.)doc"};

}  // namespace cv::py
