/*
 * Python entry points for font settings. They set and read the preferred sans-serif families and
 * the math font set, and report which body faces those preferences resolved to. Arguments are
 * bound and converted before guarded runs the text-module call. Each reporting query calls
 * text::resolve_body itself rather than holding an earlier result.
 */
#include "python/api_fonts.h"

#include "core/quoted.h"
#include "text/text.h"

namespace cv::py {

namespace {

// Binds a function without parameters.
bool bind_none(const Signature& sig, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  // The BoundArgs is thrown away; binding only checks the call against a signature that takes no
  // parameters.
  BoundArgs a;
  return sig.bind(args, nargs, kwnames, a);
}

}  // namespace

CV_ENTRY(py_set_sans_serif) {
  static const Signature sig(SET_SANS_SERIF);
  BoundArgs a;
  std::vector<std::string> families;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, families)) return nullptr;
  return guarded([&]() -> PyObject* {
    // families is moved in and is not used after this.
    text::set_sans_serif(std::move(families));
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_get_sans_serif) {
  static const Signature sig(GET_SANS_SERIF);
  if (!bind_none(sig, args, nargs, kwnames)) return nullptr;
  return guarded([&] { return to_py(text::get_sans_serif()); });
}

CV_ENTRY(py_set_mathtext_fontset) {
  static const Signature sig(SET_MATHTEXT_FONTSET);
  BoundArgs a;
  std::string name;
  if (!sig.bind(args, nargs, kwnames, a) || !a.convert(0, name)) return nullptr;
  return guarded([&]() -> PyObject* {
    // A false return means the name was not recognised. The error quotes the name with
    // quoted_literal and lists the two accepted names.
    if (!text::set_mathtext_fontset(name)) {
      return raise(value_error("unknown mathtext fontset " + quoted_literal(name) +
                               "; expected 'sans' or 'stix'"));
    }
    Py_RETURN_NONE;
  });
}

CV_ENTRY(py_get_mathtext_fontset) {
  static const Signature sig(GET_MATHTEXT_FONTSET);
  if (!bind_none(sig, args, nargs, kwnames)) return nullptr;
  return guarded([&] { return to_py(text::get_mathtext_fontset()); });
}

CV_ENTRY(py_resolved_font_name) {
  static const Signature sig(RESOLVED_FONT_NAME);
  if (!bind_none(sig, args, nargs, kwnames)) return nullptr;
  // Asks for the regular face, bold and italic both false, the same one body_font_bytes returns.
  return guarded([&] { return to_py(text::resolve_body(false, false).family); });
}

CV_ENTRY(py_resolved_font_variants) {
  static const Signature sig(RESOLVED_FONT_VARIANTS);
  if (!bind_none(sig, args, nargs, kwnames)) return nullptr;
  return guarded([&] {
    struct Variant {
      const char* selector;
      bool bold, italic;
    };
    // The array order fixes the order of the returned list, which the docstring promises.
    static constexpr Variant VARIANTS[] = {{"body", false, false},
                                           {"body-bold", true, false},
                                           {"body-italic", false, true},
                                           {"body-bolditalic", true, true}};
    std::vector<std::pair<std::string, std::string>> names;
    for (const Variant& v : VARIANTS) {
      // Only the PostScript name is kept, so two selectors can share one name.
      names.emplace_back(v.selector, text::resolve_body(v.bold, v.italic).postscript_name);
    }
    return to_py(names);
  });
}

CV_ENTRY(py_body_font_bytes) {
  static const Signature sig(BODY_FONT_BYTES);
  if (!bind_none(sig, args, nargs, kwnames)) return nullptr;
  // Dereferences font.data, so the resolved face must carry font data.
  return guarded([&] { return bytes_to_py(*text::resolve_body(false, false).font.data); });
}

}  // namespace cv::py
