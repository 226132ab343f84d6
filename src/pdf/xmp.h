// The XMP metadata packet of a document.
#pragma once

#include <string>

#include "pdf/pdf_document.h"

namespace cv::pdf {

// dc:title, dc:language and pdf:Producer for the fields that are set.
std::string xmp_packet(const PdfMetadata& metadata);

// Text as XML character data: markup characters escaped, characters XML 1.0 forbids replaced by
// U+FFFD and malformed UTF-8 mended the same way, so the packet always parses.
std::string xml_text(std::string_view utf8);

}  // namespace cv::pdf
