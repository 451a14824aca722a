// The sizes an export is refused for before any work, on made-up machines:
// a cube face the input cannot fill, a layer longer than a picture may be,
// and one that would take more than all of the memory, at the edges where
// an off-by-one or a forgotten clamp would let a run grow by gigabytes; and
// what each export holds at its peak, as a run's plan asks it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "export/export_limits.h"

namespace {

constexpr int64_t kGB = 1000LL * 1000 * 1000;

TEST(ExportLimits, CubeFaces) {
  struct Case {
    const char* what;
    int64_t face;
    int32_t inputWidth, bytesPerChannel;
    int64_t memory;
    const char* says;  // empty: accepted
  };
  const Case cases[] = {
      {"the face the sheet allows, on a small input", 30000, 1024, 1, 64 * kGB,
       "face=30000 is more than this 1024-pixel-wide input can fill (a face spans a quarter of its width: at most "
       "face=512, twice its own resolution); nothing was written"},
      {"the largest face the input fills", 512, 1024, 1, 64 * kGB, ""},
      {"one pixel more", 513, 1023, 1, 64 * kGB, "at most face=510"},
      {"a face the input fills but the memory does not hold", 20000, 80000, 4, 8 * kGB,
       "a face of 20000 pixels a side needs 8.5 GB of memory while it is made, more than the 8.0 GB this machine has "
       "available; choose a smaller face=, or close other programs; nothing was written"},
      {"the same face where the memory holds it", 20000, 80000, 4, 9 * kGB, ""},
      // Typed larger than the sheets take, the face is made at their largest
      // side, which is what it costs: 4.8 GB, not the 8.5 GB of 40000.
      {"a face above the largest side costs the largest side", 40000, 200000, 1, 5 * kGB, ""},
      {"the largest side where it does not fit", 40000, 200000, 1, 4 * kGB, "needs 4.8 GB"},
      {"a machine that does not say its memory", 20000, 80000, 4, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = CubeFaceRefusal(c.face, c.inputWidth, c.bytesPerChannel, c.memory);
    if (!*c.says) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
  }
}

TEST(ExportLimits, Layers) {
  struct Case {
    const char* what;
    int64_t width, height;
    int32_t bytesPerChannel;
    int64_t memory;
    const char* says;
  };
  const Case cases[] = {
      {"a polyhedron map of 30000 rows is twice as wide as a picture may be", 60000, 30000, 1, 1000 * kGB,
       "a layer of 60000 x 30000 pixels is larger than the 32767 pixels a side may have; choose a smaller size; "
       "nothing was written"},
      {"the longest side a picture may have", 32767, 2, 1, 1000 * kGB, ""},
      {"a float layer of the largest size on a machine with 19 GB available", 30000, 30000, 4, 19 * kGB,
       "a layer of 30000 x 30000 pixels needs 19.2 GB of memory while it is made, more than the 19.0 GB this machine "
       "has available; choose a smaller size, or close other programs; nothing was written"},
      {"the same at 8 bits fits", 30000, 30000, 1, 19 * kGB, ""},
      {"a 16-bit layer counts its depth", 30000, 30000, 2, 9 * kGB, "needs 9.6 GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = LayerRefusal(c.width, c.height, c.bytesPerChannel, c.memory);
    if (!*c.says) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
  }
}

// All of the memory may be planned for; a byte more may not.
TEST(ExportLimits, AllOfTheMemoryIsTheBound) {
  const int64_t need = ExportLayerBytes(5000, 2500, 2);
  EXPECT_EQ(LayerRefusal(5000, 2500, 2, need), "");
  EXPECT_NE(LayerRefusal(5000, 2500, 2, need - 1), "");
  EXPECT_EQ(CubeFaceRefusal(3000, 6000, 2, ExportLayerBytes(3000, 3000, 2)), "");
  EXPECT_NE(CubeFaceRefusal(3000, 6000, 2, ExportLayerBytes(3000, 3000, 2) - 1), "");
  // A command line's save is weighed with its whole run, before its work.
  EXPECT_EQ(LayerRefusal(30000, 30000, 4, kWeighedWithTheRun), "");
  EXPECT_TRUE(FitsInMemory(need, need));
  EXPECT_FALSE(FitsInMemory(need + 1, need));
  EXPECT_TRUE(FitsInMemory(need, 0));
}

// Sizes as refusals give them: a small --memory-limit is not "0.0 GB", and
// the words name whose figure it was.
TEST(ExportLimits, MemoryInTheRefusalsWords) {
  const std::pair<int64_t, const char*> sizes[] = {
      {10LL << 20, "10.5 MB"}, {99999999, "100.0 MB"}, {100000000, "0.1 GB"}, {19200000000LL, "19.2 GB"}};
  for (const auto& [bytes, words] : sizes) EXPECT_EQ(Gigabytes(bytes), words) << bytes;
  const std::string given = LayerRefusal(5000, 2500, 2, 10LL << 20, MemorySource::Given);
  EXPECT_NE(given.find("more than the 10.5 MB --memory-limit gives"), std::string::npos) << given;
}

// Each export as a --save asks for it: the layer it renders, at what depth,
// and the most it holds at once (its layer with the levels above it, and
// its coder: a PSD a plane at a time, a face or map coded whole in
// memory).
TEST(ExportLimits, WhatEachExportHoldsAtItsPeak) {
  constexpr int64_t kMB = int64_t(1) << 20;
  using Options = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    const char* kind;
    const char* path;
    Options options;
    int32_t bytesPerChannel;
    int64_t width, height;
    int32_t layerBytes;
    int64_t coderBytes;
  } cases[] = {
      {"a layered result of the image's size", "psd", "a.psd", {}, 2, 8192, 4096, 2, 6 * kMB},
      {"a document typed larger", "psd", "a.psd", {{"size", "custom"}, {"width", "20000"}, {"height", "10000"}}, 1,
       20000, 10000, 1, 6 * kMB},
      {"a side typed above the sheets' range", "psd", "a.psd", {{"width", "40000"}}, 1, 30000, 4096, 1, 6 * kMB},
      {"proportional: the other side follows the picture", "psd", "a.psd",
       {{"size", "proportional"}, {"height", "8192"}}, 1, 16384, 8192, 1, 6 * kMB},
      {"the sized result is 8-bit whatever the picture", "jpeg", "a.jpg", {}, 4, 8192, 4096, 1,
       4 * kMB + 8192 * 4096},
      {"the faces' document, square at its size", "faces", "f.psd", {{"size", "3000"}}, 4, 3000, 3000, 4, 6 * kMB},
      {"the faces untyped start at 500", "faces", "f.psd", {}, 1, 500, 500, 1, 6 * kMB},
      {"a model's texture is a JPEG", "obj", "m.obj", {{"size", "2048"}}, 2, 2048, 2048, 2, 4 * kMB + 2048 * 2048},
      {"float cube faces in OpenEXR", "cubemap", "c.exr", {{"face", "4096"}}, 4, 4096, 4096, 4,
       4 * kMB + 12 * 4096 * 4096},
      {"8-bit faces in OpenEXR are floats of integers", "cubemap", "c.EXR", {{"face", "2048"}}, 1, 2048, 2048, 1,
       4 * kMB + 6 * 2048 * 2048},
      {"16-bit cube faces in TIFF", "cubemap", "c.tiff", {{"face", "2048"}}, 2, 2048, 2048, 2,
       4 * kMB + 7 * 2048 * 2048},
      {"8-bit cube faces in PNG", "cubemap", "c.png", {{"face", "1000"}}, 1, 1000, 1000, 1, 4 * kMB + 3 * 1000 * 1000},
      {"cube faces as PSD documents", "cubemap", "c.psd", {{"face", "1000"}}, 1, 1000, 1000, 1, 6 * kMB},
      // The map: a float 24000 x 12000 layer, its file no copy of it.
      {"a float polyhedron map in OpenEXR codes to little", "polymap", "pm.exr", {{"size", "12000"}}, 4, 24000,
       12000, 4, 4 * kMB + 24000 * 12000 / 16},
      {"the same map in TIFF", "polymap", "pm.tif", {{"size", "12000"}}, 4, 24000, 12000, 4,
       4 * kMB + 24000 * 12000 / 16},
      {"a map as a document", "polymap", "pm.psd", {{"size", "1000"}}, 2, 2000, 1000, 2, 6 * kMB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExportAsk ask;
    ask.kind = c.kind;
    ask.path = c.path;
    ask.options = c.options;
    ask.imageWidth = 8192;
    ask.imageHeight = 4096;
    ask.bytesPerChannel = c.bytesPerChannel;
    const ExportNeed need = ExportNeedOf(ask);
    EXPECT_EQ(need.width, c.width);
    EXPECT_EQ(need.height, c.height);
    EXPECT_EQ(need.bytesPerChannel, c.layerBytes);
    EXPECT_EQ(need.peakBytes, ExportLayerBytes(c.width, c.height, c.layerBytes) + c.coderBytes);
  }
  // What renders no layer holds none; a brick sphere holds its cells.
  for (const char* kind : {"settings", "presets", "modes-gallery"}) {
    ExportAsk ask;
    ask.kind = kind;
    ask.imageWidth = 8192;
    ask.imageHeight = 4096;
    EXPECT_EQ(ExportNeedOf(ask).peakBytes, 0) << kind;
  }
  ExportAsk bricks;
  bricks.kind = "ldraw";
  bricks.options = {{"layers", "150"}};
  EXPECT_EQ(ExportNeedOf(bricks).peakBytes, 181 * 181 * 150 * 8);
}

TEST(ExportLimits, TheFileByItsName) {
  const std::pair<const char*, ExportFile> cases[] = {
      {"a.exr", ExportFile::Exr},  {"dir.x/A.TIF", ExportFile::Tiff}, {"a.tiff", ExportFile::Tiff},
      {"a.png", ExportFile::Png},  {"a.jpeg", ExportFile::Jpeg},      {"a.JPG", ExportFile::Jpeg},
      {"a.psd", ExportFile::Psd},  {"dir.exr/plain", ExportFile::Psd}, {"noending", ExportFile::Psd},
  };
  for (const auto& [path, file] : cases) EXPECT_EQ(ExportFileOf(path), file) << path;
}

TEST(ExportLimits, LargestUsefulCubeFace) {
  const std::pair<int32_t, int32_t> cases[] = {{1024, 512}, {1023, 510}, {4096, 2048}, {7, 2}, {0, 2}};
  for (const auto& [width, face] : cases) EXPECT_EQ(LargestUsefulCubeFace(width), face) << width;
}

}  // namespace
