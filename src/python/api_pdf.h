// PDF output of a scene.
#pragma once

#include "python/module.h"

namespace cv::py {

// to_pdf reads the scene under shared access, the same mode the raster and SVG outputs use, and
// converts all four arguments before it renders.
CV_ENTRY(py_scene_to_pdf);

// dpi comes last here, at index 3, unlike the raster and SVG entries, where it is argument 0; any
// new parameter must keep the conversion indexes in step.
inline constexpr EntryPoint TO_PDF{
    "to_pdf",
    "tagged: bool = False, title: str | None = None, alt: str | None = None, dpi: float = 200.0",
    "bytes",
    R"doc(The page as a one-page PDF document with selectable text.

Fonts are embedded as subsets. Runs without the interpreter lock.

Parameters
----------
tagged : bool
    Write a tagged (accessible) document: the page is one figure with
    alternate text, and the title and language are recorded.
title : str, optional
    Document title (tagged documents only).
alt : str, optional
    Alternate text of the figure (tagged documents only; "figure" by
    default).
dpi : float
    Pixels per inch for embedded images, as for `to_svg`.

Returns
-------
bytes
    The PDF file.

Raises
------
ValueError
    When the document cannot be written (for example an image above the
    size limit).)doc"};

}  // namespace cv::py
