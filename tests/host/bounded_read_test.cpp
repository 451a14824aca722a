// Files whose headers lie about their size: a small OpenEXR file claiming
// 30000x15000 pixels, a PNG whose text or unknown chunk claims 2 GB. Each is
// refused as damaged, in a child whose peak memory stays far below what the
// header claims; honest files that compress as far as their coding allows
// are still read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <half.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/io/image_io.h"
#include "tests/host/child_read.h"

namespace gyhost {
namespace {

std::string Scratch(const std::string& name) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/gyrelle-bounded-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder + "/" + name;
}

void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void PutBE32(std::vector<uint8_t>* v, uint32_t x) {
  for (int i = 3; i >= 0; --i) v->push_back(uint8_t(x >> (8 * i)));
}

void PutLE(std::vector<uint8_t>* v, uint64_t x, int bytes) {
  for (int i = 0; i < bytes; ++i) v->push_back(uint8_t(x >> (8 * i)));
}

// An OpenEXR file of `fileBytes` whose header claims width x height pixels
// of three half channels under `compression` (its number in the format),
// each with one sample for every `sampling` x `sampling` pixels: a
// well-formed header and line offset table, then chunks of zeros.
std::vector<uint8_t> ExrClaiming(int32_t width, int32_t height, uint8_t compression, size_t fileBytes,
                                 int32_t sampling = 1) {
  std::vector<uint8_t> f = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0};
  const auto attribute = [&](const char* name, const char* type, const std::vector<uint8_t>& data) {
    f.insert(f.end(), name, name + std::strlen(name) + 1);
    f.insert(f.end(), type, type + std::strlen(type) + 1);
    PutLE(&f, data.size(), 4);
    f.insert(f.end(), data.begin(), data.end());
  };
  std::vector<uint8_t> channels;
  for (char c : {'B', 'G', 'R'}) {
    channels.insert(channels.end(), {uint8_t(c), 0});
    PutLE(&channels, 1, 4);  // half
    PutLE(&channels, 0, 4);  // linear, reserved
    PutLE(&channels, uint32_t(sampling), 4), PutLE(&channels, uint32_t(sampling), 4);
  }
  channels.push_back(0);
  std::vector<uint8_t> box;
  for (int32_t v : {0, 0, width - 1, height - 1}) PutLE(&box, uint32_t(v), 4);
  std::vector<uint8_t> one, centre(8, 0);
  const float unit = 1.0f;
  uint32_t bits;
  std::memcpy(&bits, &unit, 4);
  PutLE(&one, bits, 4);
  attribute("channels", "chlist", channels);
  attribute("compression", "compression", {compression});
  attribute("dataWindow", "box2i", box);
  attribute("displayWindow", "box2i", box);
  attribute("lineOrder", "lineOrder", {0});
  attribute("pixelAspectRatio", "float", one);
  attribute("screenWindowCenter", "v2f", centre);
  attribute("screenWindowWidth", "float", one);
  f.push_back(0);
  static constexpr int32_t kLinesPerChunk[] = {1, 1, 1, 16, 32, 16, 32, 32, 32, 256};
  const int32_t lines = kLinesPerChunk[compression];
  const uint64_t chunks = uint64_t((height + lines - 1) / lines);
  const uint64_t first = f.size() + 8 * chunks;
  for (uint64_t i = 0; i < chunks; ++i) PutLE(&f, first + 20 * i, 8);
  for (uint64_t i = 0; f.size() + 20 <= fileBytes; ++i) {
    PutLE(&f, i * uint64_t(lines), 4);
    PutLE(&f, 12, 4);
    f.resize(f.size() + 12, 0);
  }
  return f;
}

void PutChunk(std::vector<uint8_t>* png, const char* type, const std::vector<uint8_t>& data,
              uint32_t claimed = UINT32_MAX) {
  PutBE32(png, claimed == UINT32_MAX ? uint32_t(data.size()) : claimed);
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  png->insert(png->end(), typed.begin(), typed.end());
  PutBE32(png, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A 64x32 PNG with a `type` chunk that claims `claimed` bytes and holds
// 14 KB, before or after the image data.
std::vector<uint8_t> PngWithLongChunk(const char* type, uint32_t claimed, bool afterData) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  PutBE32(&ihdr, 64), PutBE32(&ihdr, 32);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  PutChunk(&png, "IHDR", ihdr);
  std::vector<uint8_t> raw(size_t(32) * (1 + 64 * 3), 0), z(compressBound(uLong(raw.size())));
  uLongf zn = z.size();
  compress(z.data(), &zn, raw.data(), uLong(raw.size()));
  z.resize(zn);
  std::vector<uint8_t> body(14000, 'x');
  std::memcpy(body.data(), "Comment", 8);
  if (afterData) PutChunk(&png, "IDAT", z);
  PutChunk(&png, type, body, claimed);
  if (!afterData) PutChunk(&png, "IDAT", z);
  PutChunk(&png, "IEND", {});
  return png;
}

TEST(BoundedReading, HeadersClaimingFarMoreThanTheFileHoldsAreRefusedCheaply) {
  constexpr uint32_t kTwoGB = 0x7fffffff;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* name;
    const char* says;
  } cases[] = {
      {"OpenEXR, zip", ExrClaiming(30000, 15000, 3, 98000), "a.exr",
       "is far too short for the 30000x15000 pixels its header claims"},
      {"OpenEXR, uncompressed", ExrClaiming(30000, 15000, 0, 120000), "b.exr",
       "far too short for the 30000x15000 pixels"},
      {"OpenEXR, wavelet", ExrClaiming(30000, 15000, 4, 98000), "c.exr", "far too short for the 30000x15000 pixels"},
      // The whole file could hold the picture at the DCT coders' best ratio;
      // its chunks cannot. A claim a machine with little free memory still
      // takes on.
      {"OpenEXR, DCT in 256-line chunks", ExrClaiming(8000, 4000, 9, 98000), "d.exr",
       "its chunk of lines from 0 (12 bytes) is far too short for the 12288000 bytes it decodes to"},
      {"OpenEXR, DCT in 32-line chunks", ExrClaiming(8000, 4000, 8, 98000), "e.exr",
       "its chunk of lines from 0 (12 bytes) is far too short for the 1536000 bytes"},
      {"PNG, text before the data", PngWithLongChunk("tEXt", kTwoGB, false), "a.png",
       "its tEXt chunk claims 2147483647 bytes, more than the whole file"},
      {"PNG, text after the data", PngWithLongChunk("tEXt", kTwoGB, true), "b.png", "its tEXt chunk claims"},
      {"PNG, compressed text", PngWithLongChunk("zTXt", kTwoGB, false), "c.png", "its zTXt chunk claims"},
      {"PNG, colour profile", PngWithLongChunk("iCCP", kTwoGB, false), "d.png", "its iCCP chunk claims"},
      {"PNG, unknown chunk", PngWithLongChunk("prVt", kTwoGB, false), "e.png", "its prVt chunk claims"},
      // 14000 bytes, its CRC and the end chunk are left: a byte short.
      {"PNG, a chunk just past the end", PngWithLongChunk("tEXt", 14013, true), "f.png", "its tEXt chunk claims 14013"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutBytes(Scratch(c.name), c.bytes);
    const ChildRead r = ReadInChild(Scratch(c.name));
    EXPECT_FALSE(r.read);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("damaged"), std::string::npos) << r.error;
    ExpectSmallPeak(r);
  }
}

// Channels with one sample for many pixels: the size check counts them as
// small, and the reader cannot read them into the picture.
TEST(BoundedReading, SubsampledChannelsAreRefusedBeforeThePictureIsAllocated) {
  const struct {
    int32_t width, height, sampling;
  } cases[] = {{30000, 15000, 15000}, {4000, 2000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sampling);
    const std::string path = Scratch("sub" + std::to_string(c.sampling) + ".exr");
    PutBytes(path, ExrClaiming(c.width, c.height, 3, 98000, c.sampling));
    const ChildRead r = ReadInChild(path);
    EXPECT_FALSE(r.read);
    EXPECT_NE(r.error.find("its R channel holds one sample for every " + std::to_string(c.sampling) + "x" +
                           std::to_string(c.sampling) + " pixels; subsampled channels are not read"),
              std::string::npos)
        << r.error;
    ExpectSmallPeak(r);
  }
}

// Flat pictures, as far as each coding compresses: every one is read.
TEST(BoundedReading, FilesCompressedAsFarAsTheirCodingGoesAreRead) {
  constexpr int32_t kWidth = 1024, kHeight = 512;
  std::vector<half> pixels(size_t(kWidth) * kHeight * 4, half(0.25f));
  const Imf::Compression codings[] = {Imf::NO_COMPRESSION,   Imf::RLE_COMPRESSION,   Imf::ZIPS_COMPRESSION,
                                      Imf::ZIP_COMPRESSION,  Imf::PIZ_COMPRESSION,   Imf::PXR24_COMPRESSION,
                                      Imf::B44_COMPRESSION,  Imf::B44A_COMPRESSION,  Imf::DWAA_COMPRESSION,
                                      Imf::DWAB_COMPRESSION};
  for (const Imf::Compression coding : codings) {
    SCOPED_TRACE(int(coding));
    const std::string path = Scratch("flat" + std::to_string(int(coding)) + ".exr");
    {
      Imf::Header header(kWidth, kHeight);
      header.compression() = coding;
      Imf::FrameBuffer frame;
      const char* names[4] = {"R", "G", "B", "A"};
      for (int c = 0; c < 4; ++c) {
        header.channels().insert(names[c], Imf::Channel(Imf::HALF));
        frame.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char*>(pixels.data() + c), 4 * sizeof(half),
                                          4 * sizeof(half) * kWidth));
      }
      Imf::OutputFile file(path.c_str(), header);
      file.setFrameBuffer(frame);
      file.writePixels(kHeight);
    }
    HostImage image;
    std::string error;
    ASSERT_TRUE(ReadImageFile(path, &image, &error)) << error << " (" << std::filesystem::file_size(path) << " bytes)";
    float v;
    std::memcpy(&v, PixelAddress(image, kWidth - 1, kHeight - 1), 4);
    EXPECT_NEAR(v, 0.25f, 0.001f) << "the DCT codings are lossy";
  }
}

// The DCT codings, whose chunks are checked one by one against what they
// decode to: a wide flat picture (the best ratio they reach grows with the
// width) and noise, as the library writes them, are read.
TEST(BoundedReading, DctCodedFilesAreReadFlatOrNoisy) {
  const struct {
    const char* what;
    int32_t width, height;
    bool noisy;
  } pictures[] = {{"flat and wide", 16384, 256, false}, {"noise", 512, 256, true}};
  for (const auto& p : pictures) {
    std::vector<half> pixels(size_t(p.width) * size_t(p.height) * 3, half(0.25f));
    uint32_t state = 7;
    if (p.noisy)
      for (half& v : pixels) v = half(float((state = state * 1664525u + 1013904223u) >> 8) / float(1 << 24));
    for (const Imf::Compression coding : {Imf::DWAA_COMPRESSION, Imf::DWAB_COMPRESSION}) {
      SCOPED_TRACE(std::string(p.what) + " " + std::to_string(int(coding)));
      const std::string path = Scratch("dct" + std::to_string(int(coding)) + ".exr");
      {
        Imf::Header header(p.width, p.height);
        header.compression() = coding;
        Imf::FrameBuffer frame;
        const char* names[3] = {"R", "G", "B"};
        for (int c = 0; c < 3; ++c) {
          header.channels().insert(names[c], Imf::Channel(Imf::HALF));
          frame.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char*>(pixels.data() + c), 3 * sizeof(half),
                                            3 * sizeof(half) * size_t(p.width)));
        }
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writePixels(p.height);
      }
      HostImage image;
      std::string error;
      ASSERT_TRUE(ReadImageFile(path, &image, &error)) << error << " (" << std::filesystem::file_size(path) << " bytes)";
      ASSERT_EQ(image.width, p.width);
      double off = 0;
      for (int32_t x = 0; x < p.width; ++x) {
        float v;
        std::memcpy(&v, PixelAddress(image, x, p.height / 2), 4);
        off += std::fabs(double(v) - double(float(pixels[(size_t(p.height / 2) * size_t(p.width) + size_t(x)) * 3])));
      }
      EXPECT_LT(off / p.width, p.noisy ? 0.1 : 0.001) << "the DCT codings are lossy, not wrong";
    }
  }
}

}  // namespace
}  // namespace gyhost
