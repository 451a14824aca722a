// A TIFF whose strips are read through one handle is weighed for one,
// whatever the threads: one sample stored plane by plane is such a file,
// though its strips count as an interleaved file's would.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/io/image_io.h"
#include "host/memory_plan.h"
#include "tests/support/scratch_folder.h"

namespace gyhost {
namespace {

constexpr uint32_t kWidth = 64, kHeight = 256, kRowsPerStrip = 8;

uint8_t Sample(uint32_t x, uint32_t y) { return uint8_t((x * 7 + y * 13) % 256); }

bool WriteGrey(const std::string& path, uint16_t planar) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_LZW));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
  std::vector<uint8_t> strip(size_t(kWidth) * kRowsPerStrip);
  bool ok = true;
  for (uint32_t top = 0; top < kHeight; top += kRowsPerStrip) {
    for (uint32_t r = 0; r < kRowsPerStrip; ++r)
      for (uint32_t x = 0; x < kWidth; ++x) strip[size_t(r) * kWidth + x] = Sample(x, top + r);
    ok = ok && TIFFWriteEncodedStrip(tif, top / kRowsPerStrip, strip.data(), tmsize_t(strip.size())) ==
                   tmsize_t(strip.size());
  }
  TIFFClose(tif);
  return ok;
}

// What the run's plan holds for the read on `threads`, the picture read
// checked sample by sample.
int64_t ReadingPlanned(const std::string& path, int32_t threads) {
  RunRequest run;
  run.input = path;
  run.output = ImageFormat::Png;
  run.threads = threads;
  ExpectRunInput(run);
  HostImage image;
  std::string error;
  const bool ok = ReadImageFile(path, &image, &error, threads);
  const RunPlanOutcome outcome = TakeRunPlan();
  EXPECT_TRUE(ok) << error;
  if (!ok) return -1;
  EXPECT_EQ(image.width, int32_t(kWidth));
  EXPECT_EQ(image.height, int32_t(kHeight));
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      if (PixelAddress(image, int32_t(x), int32_t(y))[0] != Sample(x, y)) {
        ADD_FAILURE() << "sample " << x << "," << y << " on " << threads << " threads";
        return -1;
      }
  return outcome.plan.input + outcome.plan.reading + outcome.plan.metadata;
}

TEST(TiffPlaneHandles, OneStoredPlaneIsWeighedForTheOneHandleThatReadsIt) {
  if (sysconf(_SC_NPROCESSORS_ONLN) < 2) GTEST_SKIP() << "one core codes on one thread";
  ScratchFolder f;
  const struct {
    const char* name;
    uint16_t planar;
    bool sideBySide;  // read through a handle for each thread
  } cases[] = {
      {"contig.tif", PLANARCONFIG_CONTIG, true},
      {"separate.tif", PLANARCONFIG_SEPARATE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteGrey(f / c.name, c.planar));
    const int64_t one = ReadingPlanned(f / c.name, 1), four = ReadingPlanned(f / c.name, 4);
    ASSERT_GT(one, 0);
    if (c.sideBySide) {
      EXPECT_GT(four, one);
    } else {
      EXPECT_EQ(four, one);
    }
  }
}

}  // namespace
}  // namespace gyhost
