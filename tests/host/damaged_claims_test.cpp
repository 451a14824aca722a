// A tiny file whose header claims a picture its data cannot hold lies the
// same way whatever its depth and whatever memory the run may have: it is
// called damaged (exit 3 in the run), never weighed as a picture the run
// would have to hold, which would tell the user to give more memory for a
// file that has nothing to give.
#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/io/image_io.h"
#include "host/memory_plan.h"

namespace gyhost {
namespace {

std::string Scratch(const std::string& name) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/gyrelle-claims-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder + "/" + name;
}

// A TIFF of 20000x10000 RGB samples of `bits` whose one strip holds 17
// bytes of Deflate data.
bool WriteClaimingTiff(const std::string& path, uint16_t bits) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(20000));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(10000));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(3));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(bits == 32 ? SAMPLEFORMAT_IEEEFP : SAMPLEFORMAT_UINT));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_RGB));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_ADOBE_DEFLATE));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(10000));
  std::vector<uint8_t> zeros(1000, 0), coded(64);
  uLongf codedBytes = coded.size();
  compress(coded.data(), &codedBytes, zeros.data(), zeros.size());
  const bool ok = TIFFWriteRawStrip(tif, 0, coded.data(), tmsize_t(codedBytes)) == tmsize_t(codedBytes);
  TIFFClose(tif);
  return ok;
}

void PngToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// An 8x8 RGB PNG of `depth` bits whose header then claims 20000x10000.
bool WriteClaimingPng(const std::string& path, int depth) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &bytes, PngToVector, nullptr);
  png_set_IHDR(png, info, 8, 8, depth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(8 * 3 * size_t(depth / 8), 0x40);
  for (int y = 0; y < 8; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // IHDR: its length and name at 8, width and height at 16, its CRC over
  // name and data at 29.
  const auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  put(16, 20000);
  put(20, 10000);
  put(29, uint32_t(crc32(0, bytes.data() + 12, 17)));
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

TEST(DamagedClaims, OneVerdictForOneLieAtEveryDepthAndUnderEveryLimit) {
  struct File {
    const char* name;
    bool tiff;
    int bits;
  };
  const File files[] = {
      {"rgb8.tif", true, 8}, {"rgb16.tif", true, 16}, {"float.tif", true, 32}, {"rgb8.png", false, 8},
      {"rgb16.png", false, 16},
  };
  // No limit, one the 8-bit claim fits in and the 16-bit and float ones do
  // not, and one none fits in.
  const int64_t limits[] = {0, int64_t(3) << 30, int64_t(1) << 30};
  for (const File& f : files) {
    const std::string path = Scratch(f.name);
    ASSERT_TRUE(f.tiff ? WriteClaimingTiff(path, uint16_t(f.bits)) : WriteClaimingPng(path, f.bits)) << f.name;
    for (const int64_t limit : limits) {
      SCOPED_TRACE(std::string(f.name) + " under a limit of " + std::to_string(limit));
      RunRequest run;
      run.input = path;
      run.output = ImageFormat::Png;
      run.memoryLimit = limit;
      run.memoryLimitShift = 30;
      ExpectRunInput(run);
      HostImage image;
      std::string error;
      EXPECT_FALSE(ReadImageFile(path, &image, &error));
      const RunPlanOutcome outcome = TakeRunPlan();
      EXPECT_FALSE(outcome.refused) << outcome.refusal;
      EXPECT_NE(error.find("far too short for the 20000x10000 pixels its header claims; it is damaged"),
                std::string::npos)
          << error;
      EXPECT_EQ(error.find("--memory-limit"), std::string::npos) << error;
      EXPECT_TRUE(image.data.empty());
    }
  }
}

}  // namespace
}  // namespace gyhost
