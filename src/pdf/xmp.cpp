/*
 * Builds the XMP metadata packet. xmp_packet writes a fixed packet wrapper around one RDF
 * description and adds dc:title, dc:language and pdf:Producer only for the metadata fields that
 * are set. Each field value first passes through xml_text. xml_text turns UTF-8 into UTF-16 with
 * utf8_to_utf16, which already mends malformed input to U+FFFD. It then joins surrogate pairs,
 * replaces characters XML refuses, escapes markup and writes the result back as UTF-8 with
 * append_utf8.
 */
#include "pdf/xmp.h"

#include "pdf/pdf_syntax.h"

namespace cv::pdf {
namespace {

// Writes one code point as 1 to 4 UTF-8 bytes, chosen by its range. For example, U+00E9 takes the
// two-byte branch: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | 0x29 = 0xA9.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Below 0x20 only tab, line feed and carriage return pass. Above it only the noncharacters U+FFFE
// and U+FFFF are refused.
bool xml_allowed(char32_t cp) {
  if (cp < 0x20) return cp == 0x9 || cp == 0xA || cp == 0xD;
  return cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace

std::string xml_text(std::string_view utf8) {
  const std::u16string units = utf8_to_utf16(utf8);
  std::string out;
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    // A high surrogate with a unit after it is joined with that unit into one code point. For
    // example, 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and i skips past
    // the second unit.
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size()) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    if (!xml_allowed(cp)) cp = 0xFFFD;
    // The four markup characters become entity references. Everything else, including U+FFFD
    // replacements, is re-encoded as it is.
    switch (cp) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        append_utf8(out, cp);
    }
  }
  return out;
}

std::string xmp_packet(const PdfMetadata& m) {
  std::string out =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
      "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n";
  if (m.title) {
    out += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + xml_text(*m.title) +
           "</rdf:li></rdf:Alt></dc:title>\n";
  }
  if (m.language) {
    out += "<dc:language><rdf:Bag><rdf:li>" + xml_text(*m.language) +
           "</rdf:li></rdf:Bag></dc:language>\n";
  }
  if (m.producer) out += "<pdf:Producer>" + xml_text(*m.producer) + "</pdf:Producer>\n";
  return out + "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

}  // namespace cv::pdf
