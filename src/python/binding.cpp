/*
 * Turns each EntryPoint row into what CPython and the argument binder need. parse_params splits
 * the Python-syntax parameter text, and that one result feeds both doc_with_signature, which
 * method_table uses to build the sentinel-terminated PyMethodDef array, and the Signature
 * constructor, which keeps the names and defaults read by evaluate_literal. bind places positional
 * and keyword arguments into a BoundArgs' borrowed slots, then fills omitted optional ones with
 * the stored defaults, so every later convert call sees an object. prefix_error rewrites a
 * conversion's TypeError so that it names the argument.
 */
#include "python/binding.h"

#include <algorithm>
#include <string_view>

#include "python/doc_fragments.h"
#include "python/errors.h"
#include "python/values.h"

namespace cv::py {

namespace {

// Both views point into the row's text, so they stay valid only as long as that text does; the
// rows are static string literals.
struct ParamText {
  std::string_view name, default_text;  // default_text is empty for a required parameter
};

// Only spaces are removed, not tabs or newlines; the rows separate parameters with ", ".
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Splits "a: T, b: tuple[int, int] = (0, 0)" into its parameters: commas and '=' count only
// outside brackets and string literals.
std::vector<ParamText> parse_params(std::string_view text) {
  std::vector<ParamText> out;
  // start is where the current parameter begins, depth counts open brackets, and equals marks the
  // current parameter's first top-level '=' (npos when there is none).
  size_t start = 0, depth = 0, equals = std::string_view::npos;
  char quote = 0;
  // For example, "b: tuple[int, int] = (0, 0)" gives head "b: tuple[int, int] ", name "b" and
  // default "(0, 0)".
  auto finish = [&](size_t end) {
    std::string_view whole = text.substr(start, end - start);
    std::string_view head =
        equals == std::string_view::npos ? whole : text.substr(start, equals - start);
    // Without a ':' the whole head is the name, so "*" and a bare tuple item such as "0" come back
    // unchanged.
    std::string_view name = trim(head.substr(0, head.find(':')));
    std::string_view dflt = equals == std::string_view::npos
                                ? std::string_view()
                                : trim(text.substr(equals + 1, end - equals - 1));
    // Empty pieces are dropped, so empty text or a trailing comma adds no parameter.
    if (!name.empty()) out.push_back({name, dflt});
    start = end + 1;
    equals = std::string_view::npos;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      // A backslash skips the next character, so an escaped quote does not end the literal.
      if (c == '\\')
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && c == '=' && equals == std::string_view::npos) {
      equals = i;
    } else if (depth == 0 && c == ',') {
      finish(i);
    }
  }
  // The last parameter has no comma after it, so it is closed here.
  finish(text.size());
  return out;
}

// A default as the rows write it: None, True, False, an int, a float, a "string" without escapes,
// or a tuple of these. Read natively rather than evaluated: a signature is built inside a C++
// static initialiser, where running Python code could let another thread in to wait on the same
// initialiser while holding the interpreter lock.
PyObject* evaluate_literal(std::string_view text) {
  text = trim(text);
  if (text == "None") return Py_NewRef(Py_None);
  if (text == "True") return Py_NewRef(Py_True);
  if (text == "False") return Py_NewRef(Py_False);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    std::string_view body = text.substr(1, text.size() - 2);
    return PyUnicode_FromStringAndSize(body.data(), Py_ssize_t(body.size()));
  }
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    // The tuple body is split as a parameter list, so "(0, 0)" gives two items named "0", and each
    // is read recursively.
    std::vector<ParamText> items = parse_params(text.substr(1, text.size() - 2));
    Ref tuple(PyTuple_New(Py_ssize_t(items.size())));
    // If PyTuple_New failed, the loop never runs and release() yields null with the memory error
    // pending.
    for (size_t i = 0; tuple && i < items.size(); ++i) {
      PyObject* item = evaluate_literal(items[i].name);
      if (!item) return nullptr;
      // PyTuple_SET_ITEM steals the item's reference, so the item is not decref'd here.
      PyTuple_SET_ITEM(tuple.get(), Py_ssize_t(i), item);
    }
    return tuple.release();
  }
  // A NUL-terminated copy is made because both parsers below read C strings.
  const std::string number(text);
  // With no '.', 'e' or 'E' the text is read as an int, so "1" becomes an int while "1.0" and
  // "1e5" become floats.
  if (number.find_first_of(".eE") == std::string::npos) {
    return PyLong_FromString(number.c_str(), nullptr, 10);
  }
  double value = PyOS_string_to_double(number.c_str(), nullptr, PyExc_ValueError);
  // Both checks are needed because -1.0 is also a valid result; a bad number leaves ValueError set
  // and returns null.
  return value == -1.0 && PyErr_Occurred() ? nullptr : PyFloat_FromDouble(value);
}

}  // namespace

// The doc text with every {{name}} replaced by its shared fragment.
std::string expand_fragments(std::string_view doc) {
  std::string out;
  size_t at = 0;
  while (true) {
    size_t open = doc.find("{{", at);
    size_t close = open == std::string_view::npos ? open : doc.find("}}", open);
    // The loop stops when there is no "{{" or no "}}" after it, and the rest is then appended
    // verbatim.
    if (close == std::string_view::npos) break;
    std::string_view name = doc.substr(open + 2, close - open - 2);
    out.append(doc.substr(at, open - at));
    const char* text = nullptr;
    // There is no break, so if two fragments share a name the later one wins.
    for (const DocFragment& fragment : DOC_FRAGMENTS) {
      if (name == fragment.name) text = fragment.text;
    }
    // An unknown name is kept as written, braces included, so "{{nope}}" stays in the doc.
    out.append(text ? std::string_view(text) : doc.substr(open, close + 2 - open));
    at = close + 2;
  }
  out.append(doc.substr(at));
  return out;
}

std::string doc_with_signature(const EntryPoint& entry, Receiver receiver) {
  std::string text = entry.name;
  // With Receiver::Self, first stays false, so the first parameter is joined with ", ", giving for
  // example "add_line_xform($self, xs, ys, ...)".
  text += receiver == Receiver::Self ? "($self" : "(";
  bool first = receiver == Receiver::None;
  for (const ParamText& p : parse_params(entry.params)) {
    if (!first) text += ", ";
    first = false;
    text += p.name;
    // Types are dropped and defaults kept, so "stroke_width: float = 1.0" is written as
    // "stroke_width=1.0"; a bare "*" is copied as "*".
    if (!p.default_text.empty()) {
      text += '=';
      text += p.default_text;
    }
  }
  // CPython splits a doc at "\n--\n\n" into __text_signature__ and the doc proper.
  text += ")\n--\n\n";
  text += expand_fragments(entry.doc);
  return text;
}

PyMethodDef* method_table(const Binding* rows, size_t count, Receiver receiver) {
  // The extra value-initialised entry is the all-zero sentinel that ends the table.
  auto* defs = new PyMethodDef[count + 1]{};
  for (size_t i = 0; i < count; ++i) {
    // The string is never freed, so doc->c_str() stays valid for the process, as the stored
    // PyMethodDef pointer requires.
    auto* doc = new std::string(doc_with_signature(rows[i].entry, receiver));
    // The cast goes through void(*)(void) to silence incompatible-function-cast warnings; the
    // flags make CPython call the function with the EntryFunction signature.
    defs[i] = {rows[i].entry.name,
               reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(rows[i].function)),
               METH_FASTCALL | METH_KEYWORDS, doc->c_str()};
  }
  return defs;
}

Signature::Signature(const EntryPoint& entry) : function_(entry.name) {
  for (const ParamText& p : parse_params(entry.params)) {
    if (p.name == "*") {  // the parameters after a bare * are keyword-only
      // For example, "a, *, b" sets positional_ to 1.
      positional_ = params_.size();
      continue;
    }
    Param param{std::string(p.name)};
    if (!p.default_text.empty()) {
      param.default_value = evaluate_literal(p.default_text);
      if (!param.default_value) PyErr_Clear();  // a row typo: the parameter stays required
    }
    // required_ ends up one past the last parameter without a default, and bind checks every slot
    // below it for presence.
    if (!param.default_value) required_ = params_.size() + 1;
    params_.push_back(std::move(param));
  }
  // Without a "*", positional_ is clamped from SIZE_MAX to the parameter count, so bind's
  // keyword-only check never fires.
  positional_ = std::min(positional_, params_.size());
}

bool Signature::bind(PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames,
                     BoundArgs& out) const {
  out.sig_ = this;
  // The slots are cleared so that a null slot means "not given" for the duplicate and missing
  // checks below.
  out.slots_.fill(nullptr);
  size_t n = params_.size();
  // This check fires only when a "*" made positional_ smaller than the parameter count.
  if (positional_ < n && size_t(nargs) > positional_) {
    PyErr_Format(PyExc_TypeError, "%s() takes at most %zu positional argument%s (%zd given)",
                 function_, positional_, positional_ == 1 ? "" : "s", nargs);
    return false;
  }
  if (size_t(nargs) > n) {
    // "exactly" is used when every parameter is required and "at most" otherwise, matching the
    // interpreter's wording.
    if (required_ == n) {
      PyErr_Format(PyExc_TypeError, "%s() takes exactly %zu argument%s (%zd given)", function_, n,
                   n == 1 ? "" : "s", nargs);
    } else {
      PyErr_Format(PyExc_TypeError, "%s() takes at most %zu argument%s (%zd given)", function_, n,
                   n == 1 ? "" : "s", nargs);
    }
    return false;
  }
  for (Py_ssize_t i = 0; i < nargs; ++i) out.slots_[size_t(i)] = args[i];
  // In the vectorcall convention, keyword values follow the positional ones in args, and kwnames
  // holds their names in the same order.
  Py_ssize_t nkw = kwnames ? PyTuple_GET_SIZE(kwnames) : 0;
  for (Py_ssize_t k = 0; k < nkw; ++k) {
    PyObject* key = PyTuple_GET_ITEM(kwnames, k);
    size_t slot = n;
    for (size_t i = 0; i < n; ++i) {
      if (PyUnicode_CompareWithASCIIString(key, params_[i].name.c_str()) == 0) {
        slot = i;
        break;
      }
    }
    if (slot == n) {
      PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function_, key);
      return false;
    }
    // A keyword whose slot is already filled is rejected rather than overwriting it.
    if (out.slots_[slot]) {
      PyErr_Format(PyExc_TypeError, "argument for %s() given by name ('%s') and position (%zu)",
                   function_, params_[slot].name.c_str(), slot + 1);
      return false;
    }
    out.slots_[slot] = args[nargs + k];
  }
  for (size_t i = 0; i < required_; ++i) {
    if (!out.slots_[i]) {
      PyErr_Format(PyExc_TypeError, "%s() missing required argument '%s' (pos %zu)", function_,
                   params_[i].name.c_str(), i + 1);
      return false;
    }
  }
  for (size_t i = required_; i < n; ++i) {
    // Defaults are borrowed from the Signature, which outlives every call, so they match the
    // slots' borrowed convention.
    if (!out.slots_[i]) out.slots_[i] = params_[i].default_value;
  }
  return true;
}

bool BoundArgs::prefix_error(size_t i) const {
  PyObject* error = take_pending_exception();
  // Only an exception whose type is exactly TypeError is rewritten; anything else, such as a
  // ValueError for a wrong tuple length, is put back unchanged.
  if (!error || Py_TYPE(error) != reinterpret_cast<PyTypeObject*>(PyExc_TypeError)) {
    restore_pending_exception(error);
    return false;
  }
  PyObject* text = PyObject_Str(error);
  if (!text) {
    PyErr_Clear();
    // If str() of the error fails, the text is empty, so the message becomes "argument 'x': ".
    text = PyUnicode_FromString("");
  }
  // The original cause is carried over, so a chained explanation survives the rewrite.
  PyObject* cause = PyException_GetCause(error);  // new reference or NULL
  PyObject* message = PyUnicode_FromFormat("argument '%s': %U", sig_->name(i), text);
  PyObject* wrapped = message ? PyObject_CallOneArg(PyExc_TypeError, message) : nullptr;
  Py_XDECREF(message);
  Py_XDECREF(text);
  Py_DECREF(error);
  if (!wrapped) {
    Py_XDECREF(cause);
    return false;
  }
  // PyException_SetCause steals the reference, so cause is not decref'd after it.
  if (cause) PyException_SetCause(wrapped, cause);  // steals `cause`
  PyErr_SetObject(PyExc_TypeError, wrapped);
  Py_DECREF(wrapped);
  return false;
}

}  // namespace cv::py
