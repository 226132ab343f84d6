// Lists of scenes as animated GIF and APNG.
#pragma once

#include "python/module.h"

namespace cv::py {

CV_ENTRY(py_scenes_to_gif);
CV_ENTRY(py_scenes_to_apng);

inline constexpr const char* SCENES_TO_GIF_DOC =
    "scenes_to_gif(scenes, scale, delay_cs, infinite=True)\n--\n\nThe scenes rendered at `scale` "
    "pixels per point as the frames of an animated GIF, each shown for `delay_cs` hundredths of a "
    "second, looping forever or playing once. Frames with more than 256 colours are quantised.";
inline constexpr const char* SCENES_TO_APNG_DOC =
    "scenes_to_apng(scenes, dpi, delay_num, delay_den, infinite=True)\n--\n\nThe scenes rendered "
    "at `dpi` (72 when it is not a positive finite number) as the full-colour frames of an "
    "animated PNG, each shown for delay_num / delay_den seconds, looping forever or playing once.";

}  // namespace cv::py
