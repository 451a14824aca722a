// The measure itself, on layouts whose answer is known without the
// renderer's help, and a tool for a person: with GYRELLE_COVER_MODES set
// (scripting codes, spaces between), DISABLED_Print renders each at
// GYRELLE_COVER_SIZE (WxH, 1024x512 when unset) and prints its figures
// (cover, solid angle, drawn pixels, seam and stray pixels);
// with GYRELLE_COVER_FILES (paths, spaces between) it measures pictures
// rendered elsewhere from a direction panorama.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "render_e2e_util.h"
#include "sphere_cover.h"

namespace {

using sphere_cover::Cover;

// The panorama is measured as if it were a render: every pixel holds a unit direction, so the
// equal-area grid is all drawn and the pixel footprints sum to about 4 pi.
TEST(SphereCoverMeasure, ThePanoramaItselfShowsTheSphereOnce) {
  const Cover c = sphere_cover::MeasureCover(sphere_cover::DirectionPanorama(512, 256));
  EXPECT_GT(c.covered, 0.999);
  EXPECT_NEAR(c.solidAngleShare, 1.0, 0.01);
}

TEST(SphereCoverMeasure, TwoCopiesSideBySideShowItTwiceAndTheBackdropNothing) {
  const gyhost::HostImage half = sphere_cover::DirectionPanorama(256, 128);
  gyhost::HostImage twice;
  // The picture is zeroed at twice the half's width and height. Rows 128 to 255 stay black, which
  // is no unit vector, so they add nothing.
  ASSERT_TRUE(gyhost::ResizeHostImageZeroed(&twice, 512, 256, 3, false, gyhost::SampleType::U16));
  // Left: the panorama; right: again, above a black band (no direction).
  for (int32_t y = 0; y < 128; ++y) {
    // RowBytes(half) is one whole 256-pixel row of the half, copied to column 0 and again to
    // column 256 of the same row.
    std::memcpy(gyhost::PixelAddress(twice, 0, y), gyhost::PixelAddress(half, 0, y), gyhost::RowBytes(half));
    std::memcpy(gyhost::PixelAddress(twice, 256, y), gyhost::PixelAddress(half, 0, y), gyhost::RowBytes(half));
  }
  const Cover c = sphere_cover::MeasureCover(twice);
  EXPECT_GT(c.covered, 0.999);
  // Each copy sums to about 4 pi, so the share is about 2, while the copies draw the same grid
  // cells and leave covered near 1.
  EXPECT_NEAR(c.solidAngleShare, 2.0, 0.03);
}

TEST(SphereCoverMeasure, TheNorthernHalfAloneIsHalf) {
  const gyhost::HostImage full = sphere_cover::DirectionPanorama(512, 256);
  gyhost::HostImage north;
  ASSERT_TRUE(gyhost::ResizeHostImageZeroed(&north, 512, 256, 3, false, gyhost::SampleType::U16));
  // The first 128 of 256 equirectangular rows reach from a pole to the equator, half the sphere's
  // area; the other rows stay zero and undrawn.
  for (int32_t y = 0; y < 128; ++y)
    std::memcpy(gyhost::PixelAddress(north, 0, y), gyhost::PixelAddress(full, 0, y), gyhost::RowBytes(full));
  const Cover c = sphere_cover::MeasureCover(north);
  EXPECT_NEAR(c.covered, 0.5, 0.01);
  EXPECT_NEAR(c.solidAngleShare, 0.5, 0.01);
}

TEST(SphereCoverMeasure, DISABLED_Print) {
  // Files take precedence: when they are set, no mode is rendered and the test returns once they
  // are measured.
  if (const char* files = std::getenv("GYRELLE_COVER_FILES")) {
    std::istringstream list(files);
    std::string path;
    while (list >> path) {
      const gyhost::HostImage image = render_e2e::ReadImage(path);
      const Cover c = sphere_cover::MeasureCover(image);
      // Seams and strays are counted on the same image that gave the cover figures.
      std::printf("%s covered %.3f omega %.3f pixels %lld seams %lld stray %lld\n", path.c_str(), c.covered,
                  c.solidAngleShare, (long long)c.drawnPixels, (long long)sphere_cover::CountSeamPixels(image),
                  (long long)sphere_cover::CountStrayPixels(image));
    }
    return;
  }
  const char* modes = std::getenv("GYRELLE_COVER_MODES");
  // With neither files nor modes there is nothing to measure, so the test is skipped rather than
  // passed.
  if (modes == nullptr) GTEST_SKIP() << "GYRELLE_COVER_MODES names no mode";
  int32_t w = 1024, h = 512;
  // An unparsable value leaves the 1024x512 defaults; a value that parses only in part changes
  // only the width.
  if (const char* size = std::getenv("GYRELLE_COVER_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
  render_e2e::Scratch dir;
  const std::string panorama = dir / "directions.png";
  // The panorama is twice the output's width across and the output's width tall: 2048x1024 for the
  // defaults.
  render_e2e::WriteImage(panorama, sphere_cover::DirectionPanorama(2 * w, w));
  std::istringstream list(modes);
  std::string mode;
  while (list >> mode) {
    gyhost::HostImage image;
    std::string error;
    // With GYRELLE_COVER_KEEP set, each render is written into that directory as its code plus
    // .png; otherwise it goes into the scratch directory.
    const std::string out = std::getenv("GYRELLE_COVER_KEEP") ? std::string(std::getenv("GYRELLE_COVER_KEEP")) + "/" +
                                                                     mode + ".png"
                                                               : dir / (mode + ".png");
    // A failing mode is reported with its error, and the loop goes on to the next mode.
    if (!sphere_cover::RenderDirections(mode, w, h, panorama, out, dir / "config", &image, &error)) {
      std::printf("%s failed: %s\n", mode.c_str(), error.c_str());
      continue;
    }
    const Cover c = sphere_cover::MeasureCover(image);
    std::printf("%s covered %.3f omega %.3f pixels %lld seams %lld stray %lld\n", mode.c_str(), c.covered,
                c.solidAngleShare, (long long)c.drawnPixels, (long long)sphere_cover::CountSeamPixels(image),
                (long long)sphere_cover::CountStrayPixels(image));
  }
}

}  // namespace
