/*
 * Assembles a one-page PDF on top of PdfObjectWriter. The constructor reserves the catalog, page
 * tree, page and shared resource dictionary, so their numbers can be referenced before they are
 * written. Resource names for fonts, forms, images and graphics states are handed out as drawing
 * goes. finish_page writes the page. finish then writes fonts, resources, page tree, structure,
 * metadata and catalog, and hands over to the writer, which fails if any reserved number was left
 * unwritten.
 */
#include "pdf/pdf_document.h"

#include "pdf/pdf_syntax.h"
#include "pdf/xmp.h"

namespace cv::pdf {

PdfDocument::PdfDocument() {
  catalog_ = writer_.reserve();
  pages_ = writer_.reserve();
  page_ = writer_.reserve();
  resources_ = writer_.reserve();
}

PdfSurface& PdfDocument::begin_page(float width, float height) {
  // A second begin_page is an internal error, since pages_ lists only page_.
  if (surface_) fail_internal("a PDF document holds one page");
  width_ = width, height_ = height;
  surface_.reset(new PdfSurface(*this, width, height));
  return *surface_;
}

void PdfDocument::finish_page() {
  // A single frame left means every push has been popped back to the page frame.
  if (!surface_ || surface_->frames_.size() != 1) fail_internal("PDF page finished mid-drawing");
  const uint32_t contents = writer_.reserve();
  writer_.write_stream(contents, "", surface_->top().content, true);
  std::string page = "<</Type /Page /Parent " + pdf_ref(pages_) + " /MediaBox [0 0 " +
                     pdf_number(width_) + ' ' + pdf_number(height_) + "] /Resources " +
                     pdf_ref(resources_) + " /Contents " + pdf_ref(contents);
  // /StructParents 0 is the key that write_structure uses in the parent tree for this page's
  // marked content.
  if (figure_alt_) page += " /StructParents 0 /Tabs /S";
  writer_.write(page_, page + ">>");
  page_finished_ = true;
}

std::optional<size_t> PdfDocument::add_font(const FontData& font) {
  auto f = PdfFont::open(font);
  if (!f) return std::nullopt;
  // The font object's number is reserved now and written by embed in finish. The handle is the
  // font's index in fonts_.
  fonts_.emplace_back(std::move(f), writer_.reserve());
  return fonts_.size() - 1;
}

std::string PdfDocument::resource(std::map<uint32_t, std::string>& names, char prefix,
                                  uint32_t id) {
  // Names are numbered per map in the order ids are first seen: the first image gets /X0 and the
  // next /X1. A repeated id returns its earlier name.
  auto [it, added] = names.try_emplace(id);
  if (added) {
    it->second = {'/', prefix};
    it->second += std::to_string(names.size() - 1);
  }
  return it->second;
}

std::string PdfDocument::ext_gstate(float fill_alpha, float stroke_alpha) {
  // Graphics states are shared by exact alpha pair, so each distinct pair is written once.
  auto [it, added] = gstates_.try_emplace({fill_alpha, stroke_alpha});
  if (added) {
    const uint32_t id = writer_.reserve();
    writer_.write(id, "<</Type /ExtGState /ca " + pdf_number(fill_alpha) + " /CA " +
                          pdf_number(stroke_alpha) + ">>");
    it->second = resource(gstate_names_, 'G', id);
  }
  return it->second;
}

std::string PdfDocument::add_form(const std::string& content, PdfBox bbox,
                                  bool transparency_group) {
  const uint32_t id = writer_.reserve();
  std::string dict = "/Type /XObject /Subtype /Form /BBox [" + pdf_number(bbox.x0) + ' ' +
                     pdf_number(bbox.y0) + ' ' + pdf_number(bbox.x1) + ' ' + pdf_number(bbox.y1) +
                     "] /Resources " + pdf_ref(resources_);
  if (transparency_group) dict += " /Group <</S /Transparency /I true /K false /CS /DeviceRGB>>";
  writer_.write_stream(id, dict, content, true);
  return resource(xobject_names_, 'X', id);
}

std::string PdfDocument::add_image(const uint8_t* rgba, uint32_t width, uint32_t height) {
  const size_t count = size_t(width) * height;
  Bytes rgb(count * 3);
  Bytes alpha(count);
  bool opaque = true;
  for (size_t i = 0; i < count; ++i) {
    rgb[3 * i] = rgba[4 * i], rgb[3 * i + 1] = rgba[4 * i + 1], rgb[3 * i + 2] = rgba[4 * i + 2];
    alpha[i] = rgba[4 * i + 3];
    opaque &= alpha[i] == 255;
  }
  const std::string size = " /Width " + std::to_string(width) + " /Height " +
                           std::to_string(height) + " /BitsPerComponent 8";
  std::string dict = "/Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceRGB";
  if (!opaque) {
    // The soft mask gets its own number and is written before the image that references it.
    const uint32_t mask = writer_.reserve();
    writer_.write_stream(mask, "/Type /XObject /Subtype /Image" + size + " /ColorSpace /DeviceGray",
                         alpha.data(), alpha.size(), true);
    dict += " /SMask " + pdf_ref(mask);
  }
  const uint32_t id = writer_.reserve();
  writer_.write_stream(id, dict, rgb.data(), rgb.size(), true);
  return resource(xobject_names_, 'X', id);
}

void PdfDocument::write_structure() {
  struct_root_ = writer_.reserve();
  const uint32_t figure = writer_.reserve(), parents = writer_.reserve();
  writer_.write(struct_root_, "<</Type /StructTreeRoot /K " + pdf_ref(figure) + " /ParentTree " +
                                  pdf_ref(parents) + " /ParentTreeNextKey 1>>");
  writer_.write(figure, "<</Type /StructElem /S /Figure /P " + pdf_ref(struct_root_) + " /Pg " +
                            pdf_ref(page_) + " /K 0 /Alt " + pdf_text_string(*figure_alt_) + ">>");
  writer_.write(parents, "<</Nums [0 [" + pdf_ref(figure) + "]]>>");
}

Result<Bytes> PdfDocument::finish() {
  if (!page_finished_) return value_error("the document has no finished page");
  for (const auto& [font, id] : fonts_) {
    // Fonts are embedded only now, so each subset covers every glyph recorded through use so far.
    if (Status embedded = font->embed(writer_, id); !embedded) return embedded.failure();
  }
  std::string resources = "<<";
  // Categories with no names are left out of the dictionary.
  auto section = [&](const char* key, const std::map<uint32_t, std::string>& names) {
    if (names.empty()) return;
    resources += std::string(key) + " <<";
    for (const auto& [id, name] : names) resources += name + ' ' + pdf_ref(id) + ' ';
    resources += ">> ";
  };
  section("/Font", font_names_);
  section("/XObject", xobject_names_);
  section("/ExtGState", gstate_names_);
  writer_.write(resources_, resources + ">>");
  writer_.write(pages_, "<</Type /Pages /Kids [" + pdf_ref(page_) + "] /Count 1>>");

  std::string catalog = "<</Type /Catalog /Pages " + pdf_ref(pages_);
  if (figure_alt_) {
    write_structure();
    catalog += " /MarkInfo <</Marked true>> /StructTreeRoot " + pdf_ref(struct_root_);
  }
  uint32_t info = 0;
  // The language goes into /Lang and into the XMP packet. Title and producer also get an Info
  // dictionary.
  if (metadata_.language) catalog += " /Lang " + pdf_text_string(*metadata_.language);
  if (metadata_.title || metadata_.producer || metadata_.language) {
    const uint32_t xmp = writer_.reserve();
    writer_.write_stream(xmp, "/Type /Metadata /Subtype /XML", xmp_packet(metadata_), false);
    catalog += " /Metadata " + pdf_ref(xmp);
  }
  if (metadata_.title || metadata_.producer) {
    info = writer_.reserve();
    std::string dict = "<<";
    if (metadata_.title) dict += "/Title " + pdf_text_string(*metadata_.title) + ' ';
    if (metadata_.producer) dict += "/Producer " + pdf_text_string(*metadata_.producer);
    writer_.write(info, dict + ">>");
  }
  writer_.write(catalog_, catalog + ">>");
  return writer_.finish(catalog_, info);
}

}  // namespace cv::pdf
