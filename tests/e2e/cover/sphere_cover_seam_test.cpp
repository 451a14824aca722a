// Seams and stray lines: where a layout's pieces meet, the picture must run
// on across the line, and where they do not, background must lie between
// them. The measures first, on pictures made here; then the layouts that
// broke them, rendered from the direction panorama at 1024x512, where a
// seam or stray line is a line of pixels and not a blend of a few.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render_e2e_util.h"
#include "sphere_cover.h"

namespace {

constexpr int32_t kWidth = 256, kHeight = 128;

// The direction panorama with its right half turned a quarter in
// longitude: the directions jump by 90 degrees across the middle column
// pair.
gyhost::HostImage PastedHalves() {
  const gyhost::HostImage p = sphere_cover::DirectionPanorama(kWidth, kHeight);
  gyhost::HostImage s = p;
  const size_t quarter = gyhost::RowBytes(p) / 4;
  for (int32_t y = 0; y < kHeight; ++y) {
    std::memcpy(gyhost::PixelAddress(s, kWidth / 2, y), gyhost::PixelAddress(p, 3 * kWidth / 4, y), quarter);
    std::memcpy(gyhost::PixelAddress(s, 3 * kWidth / 4, y), gyhost::PixelAddress(p, 0, y), quarter);
  }
  return s;
}

void SetPixel(gyhost::HostImage* image, int32_t x, int32_t y, const uint16_t rgb[3]) {
  std::memcpy(gyhost::PixelAddress(*image, x, y), rgb, 3 * sizeof(uint16_t));
}

void GetPixel(const gyhost::HostImage& image, int32_t x, int32_t y, uint16_t rgb[3]) {
  std::memcpy(rgb, gyhost::PixelAddress(image, x, y), 3 * sizeof(uint16_t));
}

TEST(SphereCoverSeamMeasure, ThePanoramaHasNoSeamAndNoStrayPixel) {
  const gyhost::HostImage p = sphere_cover::DirectionPanorama(kWidth, kHeight);
  EXPECT_EQ(sphere_cover::CountSeamPixels(p), 0);
  EXPECT_EQ(sphere_cover::CountStrayPixels(p), 0);
}

TEST(SphereCoverSeamMeasure, APastedSeamCountsOnBothSidesBlendedOrNot) {
  gyhost::HostImage s = PastedHalves();
  // Within 8 degrees of the poles the two sides lie closer than a seam's
  // step; every other row is a seam pixel pair.
  const int64_t rows = kHeight * 164 / 180;
  const int64_t sharp = sphere_cover::CountSeamPixels(s);
  EXPECT_GE(sharp, 2 * rows - 4);
  EXPECT_LE(sharp, 2 * rows + 4);
  // The same seam with a pixel between, a blend of the two sides, as the
  // sampler draws a seam that does not fall on a pixel border.
  for (int32_t y = 0; y < kHeight; ++y) {
    uint16_t a[3], b[3], m[3];
    GetPixel(s, kWidth / 2 - 1, y, a);
    GetPixel(s, kWidth / 2, y, b);
    for (int c = 0; c < 3; ++c) m[c] = uint16_t((a[c] + b[c]) / 2);
    SetPixel(&s, kWidth / 2 - 1, y, m);
  }
  EXPECT_GE(sphere_cover::CountSeamPixels(s), 2 * rows - 4);
  // A seam is no stray line: each side runs on into its own neighbours.
  EXPECT_EQ(sphere_cover::CountStrayPixels(PastedHalves()), 0);
}

TEST(SphereCoverSeamMeasure, BackgroundBetweenPiecesIsNoSeam) {
  gyhost::HostImage s = PastedHalves();
  const uint16_t white[3] = {uint16_t(gyhost::kHost16Max), uint16_t(gyhost::kHost16Max),
                             uint16_t(gyhost::kHost16Max)};
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = kWidth / 2 - 2; x < kWidth / 2 + 2; ++x) SetPixel(&s, x, y, white);
  EXPECT_EQ(sphere_cover::CountSeamPixels(s), 0);
}

TEST(SphereCoverSeamMeasure, AColumnOfForeignDirectionsIsStrayAndABackdropColumnIsNot) {
  gyhost::HostImage p = sphere_cover::DirectionPanorama(kWidth, kHeight);
  const gyhost::HostImage q = sphere_cover::DirectionPanorama(kWidth, kHeight);
  // Column 100 takes the directions of column 180, 110 degrees away.
  for (int32_t y = 0; y < kHeight; ++y) {
    uint16_t far[3];
    GetPixel(q, 180, y, far);
    SetPixel(&p, 100, y, far);
  }
  // Near the poles the columns' directions come close; elsewhere each pixel
  // of the column is stray.
  const int64_t stray = sphere_cover::CountStrayPixels(p);
  EXPECT_GE(stray, kHeight - 8);
  EXPECT_LE(stray, kHeight);
  const uint16_t white[3] = {uint16_t(gyhost::kHost16Max), uint16_t(gyhost::kHost16Max),
                             uint16_t(gyhost::kHost16Max)};
  for (int32_t y = 0; y < kHeight; ++y) SetPixel(&p, 100, y, white);
  EXPECT_EQ(sphere_cover::CountStrayPixels(p), 0);
}

class Renders : public testing::Test {
 protected:
  static constexpr int32_t kW = 1024, kH = 512;
  void SetUp() override {
    panorama_ = dir_ / "directions.png";
    render_e2e::WriteImage(panorama_, sphere_cover::DirectionPanorama(2 * kW, kW));
  }
  gyhost::HostImage Render(const std::string& code) {
    gyhost::HostImage image;
    std::string error;
    EXPECT_TRUE(sphere_cover::RenderDirections(code, kW, kH, panorama_, dir_ / (code + ".png"), dir_ / "config",
                                               &image, &error))
        << error;
    return image;
  }
  render_e2e::Scratch dir_;
  std::string panorama_;
};

// The sharks cut two faces of their icosahedron loose and lay them in the
// notches between the petals. Laid flush against the petal beside the notch
// they showed a seam on both sides of every notch: 592 seam pixels in shark
// 3 and 907 in shark 4.
TEST_F(Renders, SharksLayTheirLooseFacesApartFromThePetals) {
  for (const char* code : {"Fp66", "Fp67"}) {
    const gyhost::HostImage image = Render(code);
    EXPECT_EQ(sphere_cover::CountSeamPixels(image), 0) << code;
    const sphere_cover::Cover c = sphere_cover::MeasureCover(image);
    EXPECT_GE(c.covered, 0.99) << code;
    EXPECT_LE(c.solidAngleShare, 1.03) << code;
  }
}

// The two cylinders' halves meet down the middle column, where a slit
// narrower than a pixel ran between them: the sampler blended it with the
// backdrop into a two-pixel line of directions that fit neither side (and
// the same across the middle row).
TEST_F(Renders, TwoCylindersHalvesMeetWithoutAStrayLine) {
  const gyhost::HostImage image = Render("Fp69");
  EXPECT_EQ(sphere_cover::CountStrayPixels(image), 0);
  // Where the halves touch, the middle pixels are drawn like their
  // neighbours: no backdrop line between them either.
  gyhost::HostImage strip;
  ASSERT_TRUE(gyhost::ResizeHostImageZeroed(&strip, 4, 81, image.colorPlanes, image.hasAlpha, image.type));
  for (int32_t y = 0; y < 81; ++y)
    std::memcpy(gyhost::PixelAddress(strip, 0, y), gyhost::PixelAddress(image, kW / 2 - 2, 224 + y),
                4 * gyhost::PixelBytes(image));
  EXPECT_EQ(sphere_cover::MeasureCover(strip).drawnPixels, 4 * 81);
}

// The clover and malta petals meet near the floret's centre along lines
// where a slit narrower than a pixel or two ran between them: the sampler
// blended it with the backdrop into a faint light line of directions that
// fit neither side, 10 to 53 stray pixels a mode. What remains is a pixel
// here and there at the tip of an open slit, and the 2-clover's four where
// its petals' rims touch the top row.
TEST_F(Renders, FloretPetalsMeetWithoutAStrayLine) {
  struct Case {
    const char* code;
    int32_t mode;
    int64_t mostStray;
  };
  const Case cases[] = {
      {"Fp10", 108, 5}, {"Fp11", 109, 5}, {"Fp12", 110, 5}, {"Fp13", 111, 5}, {"Fp14", 112, 5},
      {"Fp25", 130, 5}, {"Fp26", 131, 5}, {"Fp27", 132, 5}, {"Fp28", 133, 5},
  };
  for (const Case& c : cases) {
    const gyhost::HostImage image = Render(c.code);
    EXPECT_LE(sphere_cover::CountStrayPixels(image), c.mostStray) << c.code << " (" << c.mode << ")";
  }
}

}  // namespace
