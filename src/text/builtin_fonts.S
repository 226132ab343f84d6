// The seven built-in font files, embedded whole as read-only data. The assembler finds them in the
// font folder that src/text/CMakeLists.txt passes with -I (see tools/fetch_fonts.sh).
#define EMBED(name, file)            \
  .section .rodata.cv_font_##name, "a"; \
  .balign 16;                        \
  .globl cv_font_##name##_begin;     \
  .hidden cv_font_##name##_begin;    \
  .type cv_font_##name##_begin, @object; \
  cv_font_##name##_begin:            \
  .incbin file;                      \
  .globl cv_font_##name##_end;       \
  .hidden cv_font_##name##_end;      \
  cv_font_##name##_end:              \
  .size cv_font_##name##_begin, cv_font_##name##_end - cv_font_##name##_begin

EMBED(liberation_sans_regular, "LiberationSans-Regular.ttf")
EMBED(liberation_sans_bold, "LiberationSans-Bold.ttf")
EMBED(liberation_sans_italic, "LiberationSans-Italic.ttf")
EMBED(liberation_sans_bold_italic, "LiberationSans-BoldItalic.ttf")
EMBED(fira_math, "FiraMath-Regular.otf")
EMBED(stix_two_math, "STIXTwoMath-Regular.otf")
EMBED(dejavu_sans_subset, "DejaVuSans-Subset.ttf")

.section .note.GNU-stack, "", @progbits
