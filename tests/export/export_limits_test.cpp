// The sizes an export is refused for before any work, on made-up machines:
// a cube face the input cannot fill, a layer longer than a picture may be,
// and one that would take more than half of the memory, at the edges where
// an off-by-one or a forgotten clamp would let a run grow by gigabytes.
#include <gtest/gtest.h>

#include <string>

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
       "a face of 20000 pixels a side needs 10.1 GB of memory while it is made, more than half of this machine's 8.0 GB; "
       "choose a smaller face=; nothing was written"},
      // Typed larger than the sheets take, the face is made at their largest
      // side, which is what it costs: 8.4 GB, not the 14.9 GB of 40000.
      {"a face above the largest side costs the largest side", 40000, 200000, 1, 17 * kGB, ""},
      {"the largest side where it does not fit", 40000, 200000, 1, 16 * kGB, "needs 8.4 GB"},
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
      {"a float layer of the largest size on a 23 GB machine", 30000, 30000, 4, 23 * kGB,
       "a layer of 30000 x 30000 pixels needs 22.8 GB of memory while it is made, more than half of this machine's "
       "23.0 GB; choose a smaller size; nothing was written"},
      {"the same at 8 bits fits", 30000, 30000, 1, 23 * kGB, ""},
      {"a 16-bit layer counts its depth", 30000, 30000, 2, 23 * kGB, "needs 13.2 GB"},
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

// Exactly half of the machine is still allowed; a byte more is not.
TEST(ExportLimits, HalfOfTheMemoryIsTheBound) {
  const int64_t need = ExportLayerBytes(5000, 2500, 2);
  EXPECT_EQ(LayerRefusal(5000, 2500, 2, 2 * need), "");
  EXPECT_NE(LayerRefusal(5000, 2500, 2, 2 * need - 2), "");
  EXPECT_EQ(CubeFaceRefusal(3000, 6000, 2, 2 * ExportLayerBytes(3000, 3000, 2)), "");
  EXPECT_NE(CubeFaceRefusal(3000, 6000, 2, 2 * ExportLayerBytes(3000, 3000, 2) - 2), "");
}

TEST(ExportLimits, LargestUsefulCubeFace) {
  const std::pair<int32_t, int32_t> cases[] = {{1024, 512}, {1023, 510}, {4096, 2048}, {7, 2}, {0, 2}};
  for (const auto& [width, face] : cases) EXPECT_EQ(LargestUsefulCubeFace(width), face) << width;
}

}  // namespace
