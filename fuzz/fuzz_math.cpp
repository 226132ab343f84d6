// Math strings through segment splitting, parsing, layout and conversion to scene nodes, in both
// math font sets and every face selector (the scene harness renders math too). Input: one byte of
// settings, the size when the settings ask for one, then the string.
#include <cstdint>

#include "core/result.h"
#include "input.h"
#include "math/math.h"
#include "math/segments.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cv;
  using namespace cv::text;
  fuzz::Input in(data, size);
  static const char* const kSelectors[] = {"body", "bold", "italic", "bold italic", "oblique",
                                           "math"};
  uint8_t settings = in.u8();
  set_mathtext_fontset(settings & 1 ? "stix" : "sans");
  std::string selector = kSelectors[(settings >> 1) % std::size(kSelectors)];
  float font_size = settings & 0x80 ? in.number_f() : 10.0f;
  std::string text = in.rest();
  // Plain strings are math everywhere when the flag asks for it, as a title "$...$" would be.
  if (settings & 0x40) text = "$" + text + "$";

  (void)math::split_segments(text);
  try {
    MathFonts fonts = math_fonts_for(selector);
    math::Box box = math::string_box(fonts, text, font_size);
    (void)math::unknown_commands(fonts, text, font_size);
    (void)math::box_nodes(box, 5, 50, Color{0, 0, 0, 255});
  } catch (const InternalFailure&) {
    // Entry points raise these as the internal-failure exception; the process lives on.
  }
  return 0;
}
