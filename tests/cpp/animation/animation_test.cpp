// Scenes to animated GIF and APNG: the checks before encoding and the GIF stream read back.
#include "raster/animation.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "raster/raster_fixture.h"

namespace cv::raster {
namespace {

using test::filled;
using test::page;
using test::rect_path;

// The pointers refer into `scenes`, so that vector must outlive every use of the result.
std::vector<const Scene*> pointers(const std::vector<Scene>& scenes) {
  std::vector<const Scene*> out;
  for (const Scene& s : scenes) out.push_back(&s);
  return out;
}

// Each case goes through both encoders, and an empty expected message means that call must
// succeed.
TEST(Animation, RefusesBadFrameListsWithTheirMessages) {
  const std::string gif_limit =
      "a GIF frame can be at most 65535 x 65535 px; this animation is 10 x 70000. Reduce the "
      "figure size or the dpi, or save an APNG (`.png`), which has no such limit.";
  const std::string sizes = "every animation frame must be 100 x 100 px, got 100 x 101 at frame 1";
  const std::string raster =
      "raster would be 40000 x 30000 px (4.8 GB, limit 4 GB); reduce the figure size or the dpi";
  struct Case {
    std::vector<Scene> scenes;
    std::string gif, apng;  // empty: succeeds
  };
  std::vector<Case> cases;
  cases.push_back({{}, "animation needs at least one frame", "animation needs at least one frame"});
  // Frame 1 is counted from zero, so it names the second scene.
  cases.push_back({{page(100, 100), page(100, 101), page(100, 100)}, sizes, sizes});
  // A height of 70000 exceeds what GIF accepts, but APNG takes it.
  cases.push_back({{page(10, 70000), page(10, 70000)}, gif_limit, ""});
  // 40000 x 30000 x 4 bytes is 4.8 GB. This message, not the size mismatch with frame 0, is the
  // one expected from both encoders.
  cases.push_back({{page(10, 10), page(40000, 30000)}, raster, raster});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gif);
    // The last argument is the loop flag; the 5 is the delay, as the read-back test checks with 7.
    Result<Bytes> gif = render_gif(pointers(c.scenes), 1.0, 5, true);
    EXPECT_EQ(gif.ok() ? "" : gif.failure().message, c.gif);
    Result<Bytes> apng = render_apng(pointers(c.scenes), 72.0, 1, 30, true);
    EXPECT_EQ(apng.ok() ? "" : apng.failure().message, c.apng);
    if (!gif.ok()) {
      EXPECT_EQ(gif.failure().kind, FailureKind::Value);
    }
  }
}

// Cursor over the encoded bytes, handed to giflib through UserData.
struct Reader {
  const Bytes* bytes;
  size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* out, int len) {
  auto* r = static_cast<Reader*>(gif->UserData);
  // Clamped to the bytes left, so a read past the end returns a short count instead of copying
  // beyond the buffer.
  int n = int(std::min<size_t>(size_t(len), r->bytes->size() - r->at));
  std::memcpy(out, r->bytes->data() + r->at, size_t(n));
  r->at += size_t(n);
  return n;
}

// Frames of a flat background with a square that moves one step per frame.
std::vector<Scene> moving_square(int frames) {
  std::vector<Scene> scenes;
  for (int k = 0; k < frames; ++k) {
    // Frame k has a blue background and a yellow square spanning x 8+8k to 24+8k and y 16 to 32.
    scenes.push_back(page(64, 48,
                          {filled(rect_path(0, 0, 64, 48), {30, 60, 200, 255}),
                           filled(rect_path(8 + 8 * k, 16, 24 + 8 * k, 32), {250, 200, 0, 255})}));
  }
  return scenes;
}

TEST(Animation, GifStreamReadsBackFrameByFrame) {
  for (bool infinite : {true, false}) {
    SCOPED_TRACE(infinite);
    auto scenes = moving_square(3);
    Result<Bytes> gif = render_gif(pointers(scenes), 1.0, 7, infinite);
    ASSERT_TRUE(gif.ok());
    EXPECT_EQ(std::string(gif->begin(), gif->begin() + 6), "GIF89a");
    EXPECT_EQ(gif->back(), 0x3B);  // trailer

    Reader reader{&gif.value()};
    int error = 0;
    // `in` keeps a pointer to `reader`, so reader must stay alive until DGifCloseFile.
    GifFileType* in = DGifOpen(&reader, read_bytes, &error);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(DGifSlurp(in), GIF_OK);
    EXPECT_EQ(in->SWidth, 64);
    EXPECT_EQ(in->SHeight, 48);
    // No global colour map: each frame carries its own local map, checked below.
    EXPECT_EQ(in->SColorMap, nullptr);
    ASSERT_EQ(in->ImageCount, 3);
    for (int k = 0; k < 3; ++k) {
      const SavedImage& image = in->SavedImages[k];
      GraphicsControlBlock control;
      ASSERT_EQ(DGifSavedExtensionToGCB(in, k, &control), GIF_OK);
      EXPECT_EQ(control.DelayTime, 7);
      EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
      EXPECT_EQ(control.TransparentColor, NO_TRANSPARENT_COLOR);
      ASSERT_NE(image.ImageDesc.ColorMap, nullptr);
      EXPECT_EQ(image.ImageDesc.Width, 64);
      EXPECT_FALSE(image.ImageDesc.Interlace);
      auto colour_at = [&](int x, int y) {
        // RasterBits holds palette indices row by row, 64 per row.
        GifColorType c = image.ImageDesc.ColorMap->Colors[image.RasterBits[y * 64 + x]];
        return std::array<int, 3>{c.Red, c.Green, c.Blue};
      };
      EXPECT_EQ(colour_at(2, 2), (std::array<int, 3>{30, 60, 200}));
      // The point lies inside frame k's square; for k = 2, x is 28, within 24 to 40.
      EXPECT_EQ(colour_at(12 + 8 * k, 20), (std::array<int, 3>{250, 200, 0}));
    }
    // The loop extension sits before the first frame, and only when the animation loops.
    bool loops = false;
    for (int i = 0; i < in->SavedImages[0].ExtensionBlockCount; ++i) {
      const ExtensionBlock& b = in->SavedImages[0].ExtensionBlocks[i];
      if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
          std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
        loops = true;
        // The data sub-block follows the NETSCAPE2.0 block: byte 1, then the loop count
        // little-endian, where 0 means loop forever.
        const ExtensionBlock& sub = in->SavedImages[0].ExtensionBlocks[i + 1];
        EXPECT_EQ(sub.ByteCount, 3);
        EXPECT_EQ(sub.Bytes[0], 1);
        EXPECT_EQ(sub.Bytes[1] | sub.Bytes[2] << 8, 0);
      }
    }
    // A non-looping animation writes no loop extension at all, rather than one with a count.
    EXPECT_EQ(loops, infinite);
    DGifCloseFile(in, &error);
  }
}

}  // namespace
}  // namespace cv::raster
