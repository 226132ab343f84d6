/*
 * Turns a face into an embeddable PDF font. use records each drawn glyph with the text it stands
 * for. embed later subsets the face to those glyphs, keeping their numbers, and writes the Type0
 * font, its CID font, descriptor, font program and ToUnicode CMap. Widths and metrics are scaled
 * from font units to the 1000-unit glyph space.
 */
#include "pdf/pdf_font.h"

#include <hb-ot.h>
#include <hb-subset.h>

#include <cstdio>

#include "pdf/pdf_syntax.h"

namespace cv::pdf {
namespace {

// These owners release the HarfBuzz objects on every return path of embed.
struct SubsetInput {
  hb_subset_input_t* p = hb_subset_input_create_or_fail();
  ~SubsetInput() { hb_subset_input_destroy(p); }
};
struct FaceRef {
  hb_face_t* p;
  ~FaceRef() { hb_face_destroy(p); }
};
struct BlobRef {
  hb_blob_t* p;
  ~BlobRef() { hb_blob_destroy(p); }
};

bool has_table(hb_face_t* face, const char* tag) {
  BlobRef table{hb_face_reference_table(face, hb_tag_from_string(tag, 4))};
  return hb_blob_get_length(table.p) > 0;
}

std::string hex4(unsigned v) {
  char buf[8];
  // Only the low 16 bits are written, as four upper-case hex digits: 0x41 becomes 0041.
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

int16_t read_i16(const char* p) { return int16_t((uint16_t(uint8_t(p[0])) << 8) | uint8_t(p[1])); }

}  // namespace

std::unique_ptr<PdfFont> PdfFont::open(const FontData& font) {
  auto face = text::open_face_cached(font);
  // A face with upem 0 is refused, because every width and metric divides by it.
  if (!face || face->upem() == 0) return nullptr;
  std::unique_ptr<PdfFont> f(new PdfFont());
  f->face_ = std::move(face);
  return f;
}

bool PdfFont::use(uint16_t glyph, std::u16string_view text) {
  auto [it, added] = used_.try_emplace(glyph, text);
  // The first text given for a glyph is kept. false means the glyph already stands for other text,
  // such as .notdef drawn for two different missing characters.
  return added || it->second == text;
}

float PdfFont::width(uint16_t glyph) const {
  // Scaled to 1000 units per em: an advance of 1024 in a 2048-unit face gives 500.
  return float(hb_font_get_glyph_h_advance(hb_font(), glyph)) * 1000.0f / float(upem());
}

std::string PdfFont::postscript_name() const {
  char buf[128];
  unsigned len = sizeof buf;
  hb_ot_name_get_utf8(face(), HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &len, buf);
  std::string name;
  for (unsigned i = 0; i < len && buf[i]; ++i) {
    const unsigned char c = buf[i];
    // Keeps printable ASCII other than space, '#' and the PDF delimiters, so the result can be
    // used as a PDF name. An empty result becomes Font.
    if (c > 32 && c < 127 && c != '/' && c != '#' && c != '%' && c != '(' && c != ')' && c != '<' &&
        c != '>' && c != '[' && c != ']' && c != '{' && c != '}') {
      name += char(c);
    }
  }
  return name.empty() ? "Font" : name;
}

std::string PdfFont::width_array() const {
  // Runs of consecutive glyph ids share one entry: first [w1 w2 ...].
  std::string out = "[";
  // prev starts at -2 so that glyph 0 opens a run rather than continuing one. Glyphs 3, 4, 5 and 9
  // give [3 [w3 w4 w5] 9 [w9]].
  int prev = -2;
  for (const auto& [glyph, text] : used_) {
    if (int(glyph) != prev + 1) {
      if (prev >= 0) out += "] ";
      out += std::to_string(glyph) + " [";
    } else {
      out += ' ';
    }
    append_number(out, width(glyph));
    prev = glyph;
  }
  if (prev >= 0) out += ']';
  return out + "]";
}

std::string PdfFont::to_unicode_cmap() const {
  std::string body;
  size_t in_block = 0, count = 0;
  std::string block;
  auto flush = [&] {
    if (in_block == 0) return;
    body += std::to_string(in_block) + " beginbfchar\n" + block + "endbfchar\n";
    block.clear();
    in_block = 0;
  };
  for (const auto& [glyph, text] : used_) {
    if (text.empty()) continue;
    block += '<';
    block += hex4(glyph);
    block += "> <";
    // The text is written as UTF-16 code units, so a surrogate pair yields eight hex digits.
    for (char16_t unit : text) block += hex4(unit);
    block += ">\n";
    ++count;
    if (++in_block == 100) flush();  // at most 100 entries per block
  }
  flush();
  return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
         "/CIDSystemInfo <</Registry (Adobe) /Ordering (UCS) /Supplement 0>> def\n"
         "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
         "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n" +
         body + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

Status PdfFont::embed(PdfObjectWriter& writer, uint32_t id) const {
  SubsetInput input;
  if (!input.p) return value_error("cannot allocate a font subset");
  hb_set_t* glyphs = hb_subset_input_glyph_set(input.p);
  // Glyph 0 is always kept. RETAIN_GIDS leaves every glyph at its original number, so the widths
  // and CMap keyed by those ids still match the subset.
  hb_set_add(glyphs, 0);
  for (const auto& entry : used_) hb_set_add(glyphs, entry.first);
  // .notdef keeps its outline: characters the face lacks are drawn as its box, as on screen.
  hb_subset_input_set_flags(input.p, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING |
                                         HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  FaceRef subset{hb_subset_or_fail(face(), input.p)};
  if (!subset.p) return value_error("cannot subset font " + postscript_name());
  BlobRef program{hb_face_reference_blob(subset.p)};
  unsigned length = 0;
  const char* data = hb_blob_get_data(program.p, &length);
  if (length == 0) return value_error("cannot subset font " + postscript_name());
  // Whether the original face has CFF outlines decides the CID font subtype, the font file key and
  // whether CIDToGIDMap is written.
  const bool cff = has_table(face(), "CFF ") || has_table(face(), "CFF2");

  // A subset is named with a tag of six capitals derived from the glyphs it holds.
  uint32_t hash = 2166136261u;
  // A hash over the glyph ids is turned into six base-26 letters, least significant first, so the
  // same glyph set always gives the same tag.
  for (const auto& entry : used_) hash = (hash ^ entry.first) * 16777619u;
  std::string tag;
  for (int i = 0; i < 6; ++i, hash /= 26) tag += char('A' + hash % 26);
  const std::string base = pdf_name(tag + "+" + postscript_name());

  float bbox[4] = {0, 0, 0, 0};
  {
    BlobRef head{hb_face_reference_table(face(), HB_TAG('h', 'e', 'a', 'd'))};
    unsigned n = 0;
    const char* h = hb_blob_get_data(head.p, &n);
    if (n >= 44) {
      // Reads xMin, yMin, xMax and yMax from byte 36 of the head table and scales them. A head
      // table shorter than 44 bytes leaves the box at zero.
      for (int i = 0; i < 4; ++i) bbox[i] = read_i16(h + 36 + 2 * i) * 1000.0f / float(upem());
    }
  }
  auto metric = [&](hb_ot_metrics_tag_t tag_, float fallback) {
    hb_position_t v = 0;
    return hb_ot_metrics_get_position(hb_font(), tag_, &v) ? v * 1000.0f / float(upem()) : fallback;
  };
  // Missing metrics fall back: ascent to the box top, descent to the box bottom, cap height to the
  // ascent.
  const float ascent = metric(HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, bbox[3]);
  const float descent = metric(HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, bbox[1]);
  const float cap_height = metric(HB_OT_METRICS_TAG_CAP_HEIGHT, ascent);

  const uint32_t cid_font = writer.reserve(), descriptor = writer.reserve();
  const uint32_t file = writer.reserve(), to_unicode = writer.reserve();
  writer.write(id, "<</Type /Font /Subtype /Type0 /BaseFont " + base +
                       " /Encoding /Identity-H /DescendantFonts [" + pdf_ref(cid_font) +
                       "] /ToUnicode " + pdf_ref(to_unicode) + ">>");
  writer.write(cid_font, std::string("<</Type /Font /Subtype ") +
                             (cff ? "/CIDFontType0" : "/CIDFontType2") + " /BaseFont " + base +
                             " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) "
                             "/Supplement 0>> /FontDescriptor " +
                             pdf_ref(descriptor) + " /DW 0 /W " + width_array() +
                             (cff ? "" : " /CIDToGIDMap /Identity") + ">>");
  std::string desc = "<</Type /FontDescriptor /FontName " + base + " /Flags 4 /FontBBox [";
  for (int i = 0; i < 4; ++i) {
    if (i) desc += ' ';
    append_number(desc, bbox[i]);
  }
  desc += "] /ItalicAngle 0 /Ascent " + pdf_number(ascent) + " /Descent " + pdf_number(descent) +
          " /CapHeight " + pdf_number(cap_height) + " /StemV 80 " +
          (cff ? "/FontFile3 " : "/FontFile2 ") + pdf_ref(file) + ">>";
  writer.write(descriptor, desc);
  // /Length1 is the uncompressed length of a TrueType program; a CFF-based program is stored whole
  // as /Subtype /OpenType.
  writer.write_stream(file, cff ? "/Subtype /OpenType" : "/Length1 " + std::to_string(length),
                      reinterpret_cast<const uint8_t*>(data), length, true);
  writer.write_stream(to_unicode, "", to_unicode_cmap(), true);
  return {};
}

}  // namespace cv::pdf
