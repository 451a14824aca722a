// A picture stored in any of the eight orientations comes out as the
// upright picture it was stored from, at every depth and plane count; the
// stored pictures are made here by plain quarter turns and mirrors, apart
// from the code under test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/io/orientation.h"

namespace gyhost {
namespace {

HostImage Picture(int32_t w, int32_t h, int32_t colorPlanes, bool alpha, SampleType type) {
  HostImage image;
  EXPECT_TRUE(ResizeHostImage(&image, w, h, colorPlanes, alpha, type));
  for (size_t i = 0; i < image.data.size(); ++i) image.data[i] = uint8_t(i * 7 + i / 13);
  return image;
}

HostImage Empty(const HostImage& like, int32_t w, int32_t h) {
  HostImage image;
  EXPECT_TRUE(ResizeHostImage(&image, w, h, like.colorPlanes, like.hasAlpha, like.type));
  return image;
}

void CopyPixel(const HostImage& from, int32_t fx, int32_t fy, HostImage* to, int32_t tx, int32_t ty) {
  std::memcpy(PixelAddress(*to, tx, ty), PixelAddress(from, fx, fy), PixelBytes(from));
}

HostImage Mirror(const HostImage& in) {
  HostImage out = Empty(in, in.width, in.height);
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x) CopyPixel(in, x, y, &out, in.width - 1 - x, y);
  return out;
}

// Turned a quarter clockwise: the left column becomes the top row.
HostImage Clockwise(const HostImage& in) {
  HostImage out = Empty(in, in.height, in.width);
  for (int32_t y = 0; y < in.height; ++y)
    for (int32_t x = 0; x < in.width; ++x) CopyPixel(in, x, y, &out, in.height - 1 - y, x);
  return out;
}

HostImage Turns(const HostImage& in, int quarters) {
  HostImage out = in;
  for (int i = 0; i < quarters; ++i) out = Clockwise(out);
  return out;
}

// The picture a camera stores for an upright scene, given the tag it
// writes: the tag says how to show it, so the stored one is the shown one
// turned back.
HostImage StoredFor(const HostImage& upright, int orientation) {
  switch (orientation) {
    case 2: return Mirror(upright);
    case 3: return Turns(upright, 2);
    case 4: return Mirror(Turns(upright, 2));
    case 5: return Mirror(Turns(upright, 1));
    case 6: return Turns(upright, 3);
    case 7: return Mirror(Turns(upright, 3));
    case 8: return Turns(upright, 1);
    default: return upright;
  }
}

TEST(Orientation, EveryOrientationIsReadUpright) {
  const struct {
    int32_t colorPlanes;
    bool alpha;
    SampleType type;
  } kinds[] = {{1, false, SampleType::U8},  {3, false, SampleType::U8},  {3, true, SampleType::U8},
               {1, true, SampleType::U16},  {3, false, SampleType::U16}, {3, true, SampleType::U16},
               {1, false, SampleType::F32}, {3, false, SampleType::F32}, {3, true, SampleType::F32}};
  // Odd and even sides, and sides past the turn's blocks.
  const int32_t sizes[][2] = {{7, 5}, {6, 9}, {1, 4}, {70, 33}};
  for (const auto& k : kinds)
    for (const auto& size : sizes) {
      const HostImage upright = Picture(size[0], size[1], k.colorPlanes, k.alpha, k.type);
      for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE("orientation " + std::to_string(orientation) + ", " + std::to_string(PixelBytes(upright)) +
                     " bytes a pixel, " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
        HostImage stored = StoredFor(upright, orientation);
        ASSERT_EQ(OrientationSwapsSides(orientation), stored.width != upright.width || size[0] == size[1]);
        for (const int32_t threads : {1, 3}) {
          HostImage turned = stored;
          ASSERT_TRUE(TurnUpright(&turned, orientation, threads));
          EXPECT_EQ(turned.width, upright.width);
          EXPECT_EQ(turned.height, upright.height);
          EXPECT_TRUE(turned.data == upright.data);
        }
      }
    }
}

TEST(Orientation, QuarterTurnsAreWeighedWithTheirCopy) {
  const struct {
    int orientation;
    int64_t width, height, decoder;  // after weighing
  } cases[] = {
      {1, 400, 300, 10}, {3, 400, 300, 10}, {6, 300, 400, 400 * 300 * 3 * 2}, {8, 300, 400, 400 * 300 * 3 * 2},
      {0, 400, 300, 10}, {9, 400, 300, 10},
  };
  for (const auto& c : cases) {
    int64_t w = 400, h = 300, decoder = 10;
    WeighUpright(c.orientation, &w, &h, 3, 2, &decoder);
    EXPECT_EQ(w, c.width) << c.orientation;
    EXPECT_EQ(h, c.height) << c.orientation;
    EXPECT_EQ(decoder, c.decoder) << c.orientation;
  }
}

TEST(Orientation, TheNoteSaysHowThePictureWasRead) {
  EXPECT_EQ(OrientationNote(1, 40, 30), "");
  const std::string note = OrientationNote(6, 3024, 4032);
  EXPECT_NE(note.find("note: "), std::string::npos);
  EXPECT_NE(note.find("(6)"), std::string::npos) << note;
  EXPECT_NE(note.find("90° clockwise"), std::string::npos) << note;
  EXPECT_NE(note.find("3024x4032"), std::string::npos) << note;
}

}  // namespace
}  // namespace gyhost
