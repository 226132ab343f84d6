// Lists of scenes as animated GIF and APNG.
#pragma once

#include "python/module.h"

namespace cv::py {

// Binds a sequence of Scene objects, a scale, an unsigned 16-bit delay in hundredths of a second
// and the loop flag, and returns the GIF as bytes.
CV_ENTRY(py_scenes_to_gif);
CV_ENTRY(py_scenes_to_apng);

// py_scenes_to_gif builds its Signature from this entry and converts arguments by position 0 to 3.
// The parameter order in the signature string must therefore match those converts.
inline constexpr EntryPoint SCENES_TO_GIF{
    "scenes_to_gif", "scenes: Sequence[Scene], scale: float, delay_cs: int, infinite: bool = True",
    "bytes",
    R"doc(Render the scenes as the frames of an animated GIF.

Frames render in parallel without the interpreter lock; a frame with more
than 256 colours is quantised to 256.

Parameters
----------
scenes : sequence of Scene
    The frames, all of the same size once rendered.
scale : float
    Pixels per point (1 when not a positive finite number).
delay_cs : int
    Display time of each frame in hundredths of a second (unsigned 16-bit).
infinite : bool
    Loop forever; otherwise play once.

Returns
-------
bytes
    The GIF file.

Raises
------
ValueError
    No frame, frames of different pixel sizes, a frame larger than
    65535 x 65535 px, or a frame above the raster size limit.)doc"};
// delay_num and delay_den are converted at positions 2 and 3, so their order here decides which
// value becomes the numerator. For example, 1 and 25 give 1/25 s = 40 ms per frame.
inline constexpr EntryPoint SCENES_TO_APNG{
    "scenes_to_apng",
    "scenes: Sequence[Scene], dpi: float, delay_num: int, delay_den: int, infinite: bool = True",
    "bytes",
    R"doc(Render the scenes as the full-colour frames of an animated PNG.

Frames render in parallel without the interpreter lock.

Parameters
----------
scenes : sequence of Scene
    The frames, all of the same size once rendered.
dpi : float
    Pixels per inch (72 when not a positive finite number); a point is
    1/72 inch.
delay_num, delay_den : int
    Display time of each frame as the fraction delay_num / delay_den
    seconds (unsigned 16-bit each).
infinite : bool
    Loop forever; otherwise play once.

Returns
-------
bytes
    The APNG file (a PNG viewer without animation shows the first frame).

Raises
------
ValueError
    No frame, frames of different pixel sizes, or a frame above the raster
    size limit.)doc"};

}  // namespace cv::py
