// The PDF document writer: one document with one page, its drawing surface, shared resources
// (fonts, images, forms, graphics states), the structure tree and metadata.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/result.h"
#include "core/scene.h"
#include "pdf/object_writer.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_path.h"

namespace cv::pdf {

// One glyph to draw, in units of the font size, relative to a pen that starts at the run's origin
// and moves by each advance. The glyph's cluster stands for text[text_start, text_end); adjacent
// glyphs with the same range form one cluster, whose widest glyph carries the text.
struct PdfGlyph {
  uint16_t id = 0;
  uint32_t text_start = 0, text_end = 0;
  float x_advance = 0, x_offset = 0, y_offset = 0;  // y_offset grows upwards
};

struct PdfMetadata {
  std::optional<std::string> title;
  std::optional<std::string> producer;
  std::optional<std::string> language;
};

// Bounds in a drawing space: left, top, right, bottom.
struct PdfBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class PdfDocument;

// The page's drawing surface, in the page's own coordinates (points, origin top-left, y down).
// Pushes and pops nest; a pushed opacity records what follows into a transparency group that is
// composited once when popped.
class PdfSurface {
 public:
  void set_fill(std::optional<Color> color, FillRule rule = FillRule::NonZero);
  void set_stroke(std::optional<PdfStroke> stroke);
  // Paints with the current fill under the current stroke.
  void draw_path(const PdfPath& path);

  void push_transform(const Affine& m);  // components as 32-bit floats
  void push_clip(const PdfPath& path, FillRule rule);
  void push_opacity(float opacity);  // below 1: an isolated transparency group
  void pop();

  // Glyphs of one run in the current fill colour, origin (x, y) in page orientation. A cluster
  // whose glyphs cannot map back to its text through the font (a glyph already standing for other
  // text, such as .notdef for several missing characters) is marked with its actual text.
  void draw_glyphs(size_t font, float x, float y, float size, const std::vector<PdfGlyph>& glyphs,
                   std::string_view text);
  // An image resource drawn into the rectangle (0, 0)-(w, h), its first row at the top.
  void draw_image(const std::string& image, float w, float h);

  // Everything drawn between begin_form and end_form becomes a reusable form object (clipped to
  // `bbox`, in the space current at begin_form); draw_form paints it in the current space.
  void begin_form();
  std::string end_form(PdfBox bbox);
  void draw_form(const std::string& form);

  void begin_marked_content(std::string_view tag, int mcid);
  void end_marked_content();

 private:
  friend class PdfDocument;
  enum class FrameKind { Page, Save, Group, Form };
  struct Frame {
    FrameKind kind;
    std::string content;
    Affine ctm;                      // this frame's space to the default (bottom-up) page space
    float fill_alpha, stroke_alpha;  // as set in this frame's graphics state; -1 unknown
    float opacity = 1;
  };
  PdfSurface(PdfDocument& doc, float width, float height);
  Frame& top() { return frames_.back(); }
  void push_frame(FrameKind kind, float fill_alpha, float stroke_alpha);
  void set_alphas(float fill_alpha, float stroke_alpha);

  PdfDocument* doc_;
  float width_, height_;
  std::vector<Frame> frames_;
  std::optional<Color> fill_;
  FillRule fill_rule_ = FillRule::NonZero;
  std::optional<PdfStroke> stroke_;
};

class PdfDocument {
 public:
  PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  PdfSurface& begin_page(float width, float height);
  void finish_page();

  // A handle for draw_glyphs; nothing when the bytes hold no readable face.
  std::optional<size_t> add_font(const FontData& font);
  // An image resource from straight-alpha RGBA8 pixels (width * height * 4 bytes); the alpha
  // channel becomes a soft mask unless every pixel is opaque.
  std::string add_image(const uint8_t* rgba, uint32_t width, uint32_t height);

  // A structure tree of one Figure element with alternate text `alt`, whose content is the marked
  // content with identifier 0 on the page.
  void set_figure_structure(std::string alt) { figure_alt_ = std::move(alt); }
  void set_metadata(PdfMetadata metadata) { metadata_ = std::move(metadata); }

  // The file's bytes, or the writer's description of what went wrong.
  Result<Bytes> finish();

 private:
  friend class PdfSurface;
  std::string resource(std::map<uint32_t, std::string>& names, char prefix, uint32_t id);
  std::string ext_gstate(float fill_alpha, float stroke_alpha);
  std::string add_form(const std::string& content, PdfBox bbox, bool transparency_group);
  void write_structure();
  void write_metadata(uint32_t& info);

  PdfObjectWriter writer_;
  uint32_t catalog_, pages_, page_, resources_;
  float width_ = 0, height_ = 0;
  std::unique_ptr<PdfSurface> surface_;
  bool page_finished_ = false;
  std::vector<std::pair<std::unique_ptr<PdfFont>, uint32_t>> fonts_;  // font, object id
  std::map<uint32_t, std::string> font_names_, xobject_names_, gstate_names_;
  std::map<std::pair<float, float>, std::string> gstates_;
  std::optional<std::string> figure_alt_;
  PdfMetadata metadata_;
  uint32_t struct_root_ = 0;
};

}  // namespace cv::pdf
