// Scenes as one-page PDF documents: every node mapped onto the document writer's drawing surface.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/result.h"
#include "core/scene.h"
#include "pdf/pdf_document.h"

namespace cv::pdf {

// What the page needs of an image: its pixel size at the dpi, given the current transform.
struct PdfImageSize {
  uint32_t width = 0, height = 0;
};
PdfImageSize pdf_image_size(const ImageData& image, double w, double h, const Affine& transform,
                            double dpi);

struct PdfRenderer {
  std::map<const Bytes*, size_t> fonts;  // face buffer -> the document's font
  Affine transform;                      // groups entered so far; sizes images only
  double dpi = 200;

  // Draws one node; a failure stops the render with its message.
  Status render_node(PdfDocument& doc, PdfSurface& surface, const Node& node);

 private:
  Status render_text(PdfDocument& doc, PdfSurface& surface, const TextNode& node);
  void render_image(PdfDocument& doc, PdfSurface& surface, const ImageNode& node);
  void render_markers(PdfSurface& surface, const MarkersNode& node);
  Status render_group(PdfDocument& doc, PdfSurface& surface, const Group& group);
};

// Renders the scene as the document's only page, tagged as one figure when `alt` is given.
Status render_into(PdfDocument& doc, const Scene& scene, const std::optional<std::string>& alt,
                   double dpi);

// The whole document of Scene.to_pdf: tagged documents carry the figure's alternate text ("figure"
// by default), the title when given, producer and language.
Result<Bytes> scene_to_pdf(const Scene& scene, bool tagged, const std::optional<std::string>& title,
                           const std::optional<std::string>& alt, double dpi);

}  // namespace cv::pdf
