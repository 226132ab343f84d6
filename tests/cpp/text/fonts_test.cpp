/*
 * Tests how fonts are resolved on a host with no system fonts. Each body style should resolve to
 * the matching built-in Liberation Sans face, held in one cached buffer per style. The tests also
 * cover kind selectors, the configurable sans-serif list and the mathtext fontset setting, and how
 * the math font bundle is assembled. Built-in faces are checked through HarfBuzz. The family list
 * and fontset are shared global settings, so each test that changes them restores an empty list or
 * "sans". The last test checks that threads racing on first use all see the same cached faces and
 * metrics.
 */
#include "text/fonts.h"

#include <gtest/gtest.h>
#include <hb-ot.h>

#include <cstdlib>
#include <thread>

#include "text/vmetrics.h"

namespace cv::text {
namespace {

struct StyleCase {
  bool bold, italic;
  const char* postscript_name;
};
// The order is regular, bold, italic, bold italic: the same order body_faces returns, which the
// loop relies on when it indexes faces[i].
constexpr StyleCase STYLES[] = {
    {false, false, "LiberationSans-Regular"},
    {true, false, "LiberationSans-Bold"},
    {false, true, "LiberationSans-Italic"},
    {true, true, "LiberationSans-BoldItalic"},
};

TEST(FontResolution, FontlessHostResolvesEveryStyleToBuiltInLiberationSans) {
  // Clearing the list makes resolution use the defaults, which on this host end at the built-in
  // face.
  set_sans_serif({});
  auto faces = body_faces();
  for (size_t i = 0; i < 4; ++i) {
    const StyleCase& s = STYLES[i];
    ResolvedFace face = resolve_body(s.bold, s.italic);
    EXPECT_EQ(face.family, "Liberation Sans");
    EXPECT_EQ(face.postscript_name, s.postscript_name);
    // Comparing the shared pointer, not the bytes, checks that resolve_body hands out the same
    // cached buffer as body_faces.
    EXPECT_EQ(face.font.data, faces[i].data);  // one cached buffer per style
    auto builtin = builtin_font_bytes(liberation_sans(s.bold, s.italic));
    EXPECT_TRUE(
        std::equal(builtin.begin(), builtin.end(), face.font.data->begin(), face.font.data->end()));
  }
}

TEST(FontResolution, SelectorsPickBodyStylesOrTheMathFace) {
  set_sans_serif({});
  set_mathtext_fontset("sans");
  auto body = body_faces();  // regular, bold, italic, bold italic
  // As the cases show, "math" is matched only in lower case, so "Math" and "BOLD" fall back to
  // regular. "semibold oblique" counts as both bold and italic.
  const std::pair<const char*, size_t> cases[] = {
      {"body", 0},
      {"", 0},
      {"Math", 0},
      {"BOLD", 0},
      {"body-bold", 1},
      {"bold", 1},
      {"body-italic", 2},
      {"oblique", 2},
      {"body-bolditalic", 3},
      {"semibold oblique", 3},
  };
  for (const auto& [selector, style] : cases) {
    EXPECT_EQ(font_for_kind(selector).data, body[style].data) << selector;
  }
  EXPECT_EQ(font_for_kind("math").data, fira_math_font().data);
  ASSERT_TRUE(set_mathtext_fontset("stix"));
  EXPECT_EQ(font_for_kind("math").data, stix_math_font().data);
  EXPECT_EQ(get_mathtext_fontset(), "stix");
  set_mathtext_fontset("sans");
}

TEST(FontResolution, ConfiguredListAndItsReset) {
  set_sans_serif({});
  SharedBytes before = resolve_body(false, false).font.data;
  // A family the host lacks still resolves to built-in regular Liberation Sans. It is loaded into
  // a new buffer, so its pointer differs from the default's.
  set_sans_serif({"No Such Family"});
  EXPECT_EQ(get_sans_serif(), std::vector<std::string>{"No Such Family"});
  ResolvedFace face = resolve_body(false, false);
  EXPECT_EQ(face.postscript_name, "LiberationSans-Regular");
  EXPECT_NE(face.font.data, before);  // resolved again, into a buffer of its own
  set_sans_serif({});
  EXPECT_EQ(get_sans_serif(), default_sans_serif());
  EXPECT_EQ(default_sans_serif(),
            (std::vector<std::string>{"Arial", "Helvetica", "Liberation Sans"}));
}

TEST(FontResolution, UnknownFontsetLeavesTheSettingAlone) {
  ASSERT_TRUE(set_mathtext_fontset("stix"));
  // Only exact lower-case names are accepted. Each rejected name returns false and leaves "stix"
  // in place.
  for (const char* name : {"SANS", "Stix", "", "stix "}) EXPECT_FALSE(set_mathtext_fontset(name));
  EXPECT_EQ(get_mathtext_fontset(), "stix");
  set_mathtext_fontset("sans");
}

TEST(FontResolution, MathFontsBundleFollowsTheFaceItIsGiven) {
  auto body = body_faces();
  MathFonts sans = math_fonts(fira_math_font(), body, "body-bold");
  // The bundle orders its body faces regular, italic, bold, bold italic, so its index 1 is
  // body_faces' index 2 and the reverse.
  EXPECT_EQ(sans.body[1].data, body[2].data);  // regular, italic, bold, bold italic
  EXPECT_EQ(sans.body[2].data, body[1].data);
  EXPECT_TRUE(sans.bold);
  EXPECT_FALSE(sans.italic);
  EXPECT_FALSE(sans.stix);
  ASSERT_TRUE(sans.stix_extra);
  EXPECT_EQ(sans.stix_extra->data, stix_math_font().data);
  EXPECT_EQ(sans.symbol.data, math_symbol_font().data);
  EXPECT_EQ(sans.fallbacks.size(), fallback_faces().size());
  MathFonts stix = math_fonts(stix_math_font(), body, "oblique");
  EXPECT_TRUE(stix.stix);
  EXPECT_TRUE(stix.italic);
  EXPECT_FALSE(stix.stix_extra);
}

TEST(BuiltinFonts, OnlyTheMathFacesCarryAMathTable) {
  const std::pair<FontData, bool> faces[] = {
      {fira_math_font(), true}, {stix_math_font(), true}, {math_symbol_font(), false}};
  for (const auto& [font, has_math] : faces) {
    // HB_MEMORY_MODE_READONLY with no destroy callback means the blob borrows the bytes, which
    // font.data keeps alive for the loop body. The face is destroyed before the blob.
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(font.data->data()),
                       unsigned(font.data->size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    EXPECT_GT(hb_face_get_glyph_count(face), 0u);
    EXPECT_EQ(bool(hb_ot_math_has_data(face)), has_math) << font.data->size() << " bytes";
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
}

// Runs in a fresh copy of this binary, so the threads really are the first users of every
// one-time initialisation and cache.
TEST(FontResolutionDeathTest, ConcurrentFirstUseResolvesEachFaceOnce) {
  // The threadsafe style re-runs the binary for the death test, so the child process starts with
  // no caches filled.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto body = [] {
    constexpr int THREADS = 8;
    std::vector<std::array<FontData, 4>> faces(THREADS);
    std::vector<FontData> regular(THREADS), math(THREADS);
    std::vector<const std::vector<FontData>*> fallbacks(THREADS);
    std::vector<float> ascent(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
      threads.emplace_back([&, t] {
        // Odd threads ask for the body face before body_faces and even ones after, so first use
        // arrives in both orders.
        if (t % 2) regular[t] = font_for_kind("body");
        faces[t] = body_faces();
        if (t % 2 == 0) regular[t] = font_for_kind("body");
        math[t] = font_for_kind("math");
        fallbacks[t] = &fallback_faces();
        ascent[t] = font_vmetrics(regular[t], 10.0f).ascent;
      });
    }
    for (auto& thread : threads) thread.join();
    bool same = true;
    for (int t = 0; t < THREADS; ++t) {
      for (int i = 0; i < 4; ++i) same = same && faces[t][i].data == faces[0][i].data;
      same = same && regular[t].data == faces[0][0].data && math[t].data == math[0].data &&
             fallbacks[t] == fallbacks[0] && ascent[t] == ascent[0] && ascent[t] > 0;
    }
    // The exit code carries the result to EXPECT_EXIT. Success needs every thread to see the same
    // buffers, the same fallback list address and the same positive ascent, with exactly one raw
    // metrics cache entry.
    std::exit(same && raw_vmetrics_cache_size() == 1 ? 0 : 1);
  };
  EXPECT_EXIT(body(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace cv::text
