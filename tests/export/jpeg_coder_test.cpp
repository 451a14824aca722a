// The in-memory JPEG coder: sizes, quality rows and their tables, grey and
// colour decoding, and the bounds it keeps whatever it is handed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "export/jpeg/jpeg_coder.h"
#include "export/jpeg/jpeg_tables.h"
#include "export/maker.h"
#include "export/preset_preview.h"
#include "frame/globals.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
#include "tests/support/settings_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Holds one pyramid, set up with InitPyramidProcs before allocation. A failed allocation is
// reported by EXPECT_TRUE rather than stopping the test, and the destructor disposes the data
// either way.
struct Picture {
  PyramidDescriptor p{};
  Picture(int w, int h, int kind = PyramidDataKind_Packed8) {
    InitPyramidProcs(&p, nullptr, nullptr);
    EXPECT_TRUE(TryToAllocatePyramid_2006(&p, w, h, kind, 0));
  }
  ~Picture() { DisposePyramidData(&p); }
};

// Codes the whole w x h area of source into a 200000-byte buffer and trims it to the reported
// length. With library 0 the coder uses its own tables; with 1 it uses the library's scaling, as
// the quality test shows.
Bytes Compress(const PyramidDescriptor* source, int w, int h, int16_t quality, uint8_t library = 0) {
  Bytes buffer(200000);
  uint32_t length = 0;
  // Rect fields run top, left, bottom, right, hence h before w.
  const Rect area{0, 0, int16_t(h), int16_t(w)};
  EXPECT_EQ(CompressJPEG(source, &area, buffer.data(), uint32_t(buffer.size()), quality, library, &length, 0,
                         nullptr, nullptr, nullptr),
            kJpegOK);
  buffer.resize(length);
  return buffer;
}

// What libjpeg itself reads from a stream's header.
struct Header {
  int width = 0, height = 0, components = 0, lumaH = 0, lumaV = 0;
  // Starts true so that a stream whose header cannot be read fails the checks expecting a baseline
  // stream.
  bool progressive = true;
  unsigned luma[64] = {}, chroma[64] = {};
};

// Uses libjpeg's standard error handler, which ends the process on a fatal error. It is therefore
// handed only streams the coder produced.
Header ReadHeader(const Bytes& jpeg) {
  Header h;
  jpeg_decompress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, jpeg.data(), jpeg.size());
  if (jpeg_read_header(&c, TRUE) == JPEG_HEADER_OK) {
    h.width = int(c.image_width);
    h.height = int(c.image_height);
    h.components = c.num_components;
    // Component 0 is luma; sampling factors of 2 x 2 mean chroma is halved both ways.
    h.lumaH = c.comp_info[0].h_samp_factor;
    h.lumaV = c.comp_info[0].v_samp_factor;
    h.progressive = c.progressive_mode;
    for (int i = 0; i < 64; ++i) {
      h.luma[i] = c.quant_tbl_ptrs[0]->quantval[i];
      // A one-component stream has no second table, so chroma stays all zero.
      h.chroma[i] = c.quant_tbl_ptrs[1] ? c.quant_tbl_ptrs[1]->quantval[i] : 0;
    }
  }
  jpeg_destroy_decompress(&c);
  return h;
}

// The rows of the tables as printed for the coder, checked against what
// the generator committed.
TEST(JpegTables, HoldThePrintedRowsAndRanges) {
  // Each entry gives a table, a row index, that row's first eight values, and its smallest and
  // largest value.
  const struct {
    const uint32_t (*table)[64];
    int row;
    uint32_t begins[8];
    uint32_t lo, hi;
  } rows[] = {
      {qtable0, 0, {20, 17, 26, 41, 51, 39, 34, 17}, 12, 51},
      {qtable0, 5, {13, 7, 7, 13, 15, 18, 20, 17}, 7, 20},
      {qtable0, 9, {1, 1, 1, 1, 2, 2, 2, 3}, 1, 8},
      {qtable1, 0, {21, 26, 33, 34, 20, 20, 17, 17}, 12, 34},
      {qtable1, 9, {1, 1, 2, 4, 7, 8, 8, 8}, 1, 8},
  };
  for (const auto& r : rows) {
    const uint32_t* row = r.table[r.row];
    EXPECT_TRUE(std::equal(r.begins, r.begins + 8, row)) << r.row;
    EXPECT_EQ(*std::min_element(row, row + 64), r.lo) << r.row;
    EXPECT_EQ(*std::max_element(row, row + 64), r.hi) << r.row;
  }
  // Row 10 is checked too, in the first table only.
  EXPECT_EQ(*std::min_element(qtable0[10], qtable0[10] + 64), 1u);
  EXPECT_EQ(*std::max_element(qtable0[10], qtable0[10] + 64), 3u);
  // Coarse to fine: no value grows from one row to the next.
  for (const auto* table : {qtable0, qtable1})
    for (int r = 0; r + 1 < kJpegQualityRows; ++r)
      for (int i = 0; i < 64; ++i) EXPECT_GE(table[r][i], table[r + 1][i]) << r << " " << i;
  // The first five rows use horizontal sampling 2 and the rest 1, matching the quality split
  // checked below.
  for (int r = 0; r < kJpegQualityRows; ++r) EXPECT_EQ(hvsample0[r].horizontal, r < 5 ? 2 : 1);
}

// Each quality tenth codes with its own row and sampling; quality clamps.
TEST(JpegCoder, QualityPicksTheRow) {
  Picture pic(32, 32);
  // The list runs past both ends. -5 clamps to row 0, 100 and 250 clamp to 99 and so row 9, and 45
  // and 50 fall on either side of the sampling change (row 4 with 2 x 2, row 5 without).
  for (const int quality : {0, 9, 45, 50, 80, 99, 100, 250, -5}) {
    const int row = std::clamp(quality, 0, 99) / 10;
    const Header h = ReadHeader(Compress(&pic.p, 32, 32, int16_t(quality)));
    // The coder writes baseline streams, not progressive ones.
    EXPECT_FALSE(h.progressive);
    EXPECT_EQ(h.lumaH, row < 5 ? 2 : 1) << quality;
    EXPECT_EQ(h.lumaV, row < 5 ? 2 : 1) << quality;
    EXPECT_TRUE(std::equal(h.luma, h.luma + 64, qtable0[row])) << quality;
    EXPECT_TRUE(std::equal(h.chroma, h.chroma + 64, qtable1[row])) << quality;
  }
  // Quality 100 is clamped to 99, so the two streams are the same byte for byte.
  EXPECT_EQ(Compress(&pic.p, 32, 32, 100), Compress(&pic.p, 32, 32, 99));
  // The library's own scaling is the other choice; it is not our table.
  const Header lib = ReadHeader(Compress(&pic.p, 32, 32, 50, 1));
  // With library set to 1, the luma table differs from row 5 of qtable0.
  EXPECT_FALSE(std::equal(lib.luma, lib.luma + 64, qtable0[5]));
}

TEST(JpegCoder, SmallAreasGrowTo16WithTheirEdgesRepeated) {
  Picture pic(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) set_pyramid_sample_point4(x, y, &pic.p, 0, 40 * x + 10, 100 * y + 20, 200, 255);
  const Bytes jpeg = Compress(&pic.p, 5, 3, 99);
  const Header h = ReadHeader(jpeg);
  // The coded size is 16 x 16, not 5 x 3.
  EXPECT_EQ(h.width, 16);
  EXPECT_EQ(h.height, 16);

  Picture back(16, 16);
  const Rect area{0, 0, 16, 16};
  ASSERT_EQ(DecompressJPEG(&back.p, &area, jpeg.data(), uint32_t(jpeg.size())), kJpegOK);
  auto at = [&back](int x, int y, int k) {
    int32_t c[4];
    get_pyramid_sample_point4(x, y, &back.p, 0, &c[0], &c[1], &c[2], &c[3]);
    return c[k];
  };
  // Each entry pairs a target pixel with the source pixel it should copy. (15, 0) repeats the last
  // column of row 0, (15, 15) the corner (4, 2), and (2, 15) the last row at column 2. Red at (15,
  // 0) is 40 x 4 + 10 = 170.
  for (const auto& [x, y, sx, sy] : {std::array{15, 0, 4, 0}, std::array{15, 15, 4, 2}, std::array{2, 15, 2, 2}}) {
    // A tolerance of 8 absorbs the loss from coding.
    EXPECT_NEAR(at(x, y, 0), 40 * sx + 10, 8) << x << "," << y;
    EXPECT_NEAR(at(x, y, 1), 100 * sy + 20, 8) << x << "," << y;
    EXPECT_EQ(at(x, y, 3), 255);
  }
}

// Codes a w x h single-component JPEG of one grey value with libjpeg's defaults, giving the
// decoder a grey stream.
Bytes GreyJpeg(int w, int h, uint8_t value) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates out with malloc as the stream grows, so it is released with free once
  // copied.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(w);
  c.image_height = JDIMENSION(h);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(size_t(w), value);
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

TEST(JpegCoder, GreyAndColourDecodeIntoEitherKindOfTarget) {
  const Bytes grey = GreyJpeg(8, 8, 100);
  Picture four(8, 8), one(8, 8, PyramidDataKind_Byte);
  const Rect area{0, 0, 8, 8};
  // A grey stream decoded into a four-channel target spreads the one value over red, green and
  // blue, with alpha 255.
  ASSERT_EQ(DecompressJPEG(&four.p, &area, grey.data(), uint32_t(grey.size())), kJpegOK);
  int32_t r, g, b, a;
  get_pyramid_sample_point4(3, 3, &four.p, 0, &r, &g, &b, &a);
  EXPECT_NEAR(r, 100, 1);
  EXPECT_EQ(r, g);
  EXPECT_EQ(g, b);
  EXPECT_EQ(a, 255);
  // The same grey stream decoded into a one-byte target.
  ASSERT_EQ(DecompressJPEG(&one.p, &area, grey.data(), uint32_t(grey.size())), kJpegOK);

  Picture red(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) set_pyramid_sample_point4(x, y, &red.p, 0, 250, 0, 0, 255);
  // A colour stream decoded into the one-byte target is reduced to luma.
  const Bytes colour = Compress(&red.p, 8, 8, 95);
  ASSERT_EQ(DecompressJPEG(&one.p, &area, colour.data(), uint32_t(colour.size())), kJpegOK);
  uint8_t v = *static_cast<uint8_t*>(PyramidPixelAddress(&one.p, 0, 4, 4));
  // Red's luma weight is 77/256, so 250 gives (77 x 250) >> 8 = 75.
  EXPECT_NEAR(v, (77 * 250) >> 8, 4);
  Picture floats(8, 8, PyramidDataKind_FourFloat);
  // A float target is refused.
  EXPECT_EQ(DecompressJPEG(&floats.p, &area, colour.data(), uint32_t(colour.size())), kJpegFailed);
}

// A buffer one byte too small fails cleanly and nothing beyond it is touched;
// damaged and cut streams fail; nothing ends the process.
TEST(JpegCoder, BoundsHoldForBuffersAndStreams) {
  Picture pic(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) set_pyramid_sample_point4(x, y, &pic.p, 0, x * 4, (x ^ y) * 4, y * 4, 255);
  const Bytes good = Compress(&pic.p, 64, 64, 80);
  const Rect area{0, 0, 64, 64};
  // Sizes one byte short of the known output, small, and zero; each must fail.
  for (const uint32_t size : {uint32_t(good.size()) - 1, 100u, 0u}) {
    // The 64 bytes of 0xCD past the size given act as a guard, and the check below finds them
    // unchanged.
    Bytes buffer(size + 64, 0xCD);
    // Preset to 77 so the check below shows a failed call zeroes it.
    uint32_t length = 77;
    EXPECT_EQ(CompressJPEG(&pic.p, &area, buffer.data(), size, 80, 0, &length, 0, nullptr, nullptr, nullptr),
              kJpegFailed)
        << size;
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(std::all_of(buffer.begin() + size, buffer.end(), [](uint8_t b) { return b == 0xCD; })) << size;
  }
  Bytes exact(good.size());
  uint32_t length = 0;
  EXPECT_EQ(CompressJPEG(&pic.p, &area, exact.data(), uint32_t(exact.size()), 80, 0, &length, 0, nullptr, nullptr,
                         nullptr),
            kJpegOK);
  // With the exact size the call succeeds and writes the same bytes as before, so the output is
  // repeatable.
  EXPECT_EQ(exact, good);

  Picture target(64, 64);
  Bytes damaged = good;
  // Overwrites every seventh byte in the second half of a good stream.
  for (size_t i = good.size() / 2; i < good.size(); i += 7) damaged[i] = uint8_t(i);
  // 5000 bytes of 0x42 lack the 0xFF 0xD8 start marker every JPEG begins with.
  const Bytes garbage(5000, 0x42);
  for (const Bytes* stream : {&garbage, static_cast<const Bytes*>(&damaged)}) {
    // A damaged stream may still decode to something; it must not crash.
    DecompressJPEG(&target.p, &area, stream->data(), uint32_t(stream->size()));
  }
  EXPECT_EQ(DecompressJPEG(&target.p, &area, garbage.data(), uint32_t(garbage.size())), kJpegFailed);
  // Cuts at 0, 2 and 200 bytes, and three bytes short of the end, which loses the end marker and
  // one more byte. Each must fail.
  for (const size_t cut : {size_t(0), size_t(2), size_t(200), good.size() - 3})
    EXPECT_EQ(DecompressJPEG(&target.p, &area, good.data(), uint32_t(cut)), kJpegFailed) << cut;
  // A null target fails.
  EXPECT_EQ(DecompressJPEG(nullptr, &area, good.data(), uint32_t(good.size())), kJpegFailed);
  // A zeroed descriptor with no pixels fails as a source.
  PyramidDescriptor empty{};
  EXPECT_EQ(CompressJPEG(&empty, &area, exact.data(), 10, 80, 0, &length, 0, nullptr, nullptr, nullptr),
            kJpegFailed);
}

TEST(JpegCoder, TheCommentAndIccProfileFollowTheHeader) {
  Picture pic(16, 16);
  // 70000 bytes is more than one APP2 segment can hold, since its length field caps it at 65535
  // bytes. The profile must therefore be split across segments and rejoined on reading.
  Bytes icc(70000);
  for (size_t i = 0; i < icc.size(); ++i) icc[i] = uint8_t(i * 13);
  // 300000 bytes leaves room for both the profile and the picture.
  Bytes buffer(300000);
  uint32_t length = 0;
  const Rect area{0, 0, 16, 16};
  ASSERT_EQ(CompressJPEG(&pic.p, &area, buffer.data(), uint32_t(buffer.size()), 80, 0, &length, uint32_t(icc.size()),
                         icc.data(), nullptr, nullptr),
            kJpegOK);
  buffer.resize(length);
  // A comment marker 0xFF 0xFE with length 0x001E = 30. The length counts its own two bytes,
  // leaving 28 bytes of text.
  const Bytes comment{0xFF, 0xFE, 0x00, 0x1E};
  const auto at = std::search(buffer.begin(), buffer.end(), comment.begin(), comment.end());
  ASSERT_NE(at, buffer.end());
  // The text starts four bytes past the marker, after the marker and its length, and is read up to
  // the first zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&*(at + 4))), kMakerWebAddress);

  jpeg_decompress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, buffer.data(), buffer.size());
  // Asks libjpeg to keep APP2 segments of up to 0xFFFF bytes each, which jpeg_read_icc_profile
  // needs to rejoin the profile.
  jpeg_save_markers(&c, JPEG_APP0 + 2, 0xFFFF);
  ASSERT_EQ(jpeg_read_header(&c, TRUE), JPEG_HEADER_OK);
  JOCTET* profile = nullptr;
  unsigned int profileLength = 0;
  ASSERT_TRUE(jpeg_read_icc_profile(&c, &profile, &profileLength));
  // The rejoined profile must match all 70000 bytes. The library allocated it with malloc, hence
  // the free below.
  EXPECT_EQ(Bytes(profile, profile + profileLength), icc);
  std::free(profile);
  jpeg_destroy_decompress(&c);
}

TEST(PresetPreview, BlankRampAndCopiesBothWays) {
  SettingsHost host;
  // The blank preview is a 128-row ramp: red and blue are 255 - y, and alpha is 255.
  Build_blank_preview(host.globals);
  for (const int y : {0, 1, 64, 127}) {
    int32_t r, g, b, a;
    get_pyramid_sample_point4(77, y, &host.globals->previewPyramid, 0, &r, &g, &b, &a);
    EXPECT_EQ(r, 255 - y);
    EXPECT_EQ(b, 255 - y);
    EXPECT_EQ(a, 255);
  }
  Picture small(32, 32);
  // Reducing 128 rows to 32 averages four rows each. Row 31 covers rows 124 to 127, giving red 255
  // - 125.5 = 129.5.
  CopyPreviewIntoPyramid(host.globals, &small.p);
  int32_t r, g, b, a;
  get_pyramid_sample_point4(5, 31, &small.p, 0, &r, &g, &b, &a);
  EXPECT_NEAR(r, 255 - 125.5, 1.0);  // the mean of rows 124 to 127
  Picture same(128, 128);
  // A 128 x 128 target copies row for row, so row 100 holds 255 - 100 = 155.
  CopyPreviewIntoPyramid(host.globals, &same.p);
  get_pyramid_sample_point4(5, 100, &same.p, 0, &r, &g, &b, &a);
  EXPECT_EQ(r, 155);

  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) set_pyramid_sample_point4(x, y, &small.p, 0, 8 * x, 0, 0, 255);
  CopyPyramidIntoPreview(host.globals, &small.p);
  get_pyramid_sample_point4(127, 0, &host.globals->previewPyramid, 0, &r, &g, &b, &a);
  // Enlarging 32 to 128 makes preview column 127 take source column 31, giving red 8 x 31 = 248.
  EXPECT_EQ(r, 8 * 31);
  // Without a preview nothing happens, and nothing fails.
  SettingsHost bare(false);
  Build_blank_preview(bare.globals);
  CopyPyramidIntoPreview(bare.globals, &small.p);
  CopyPreviewIntoPyramid(bare.globals, &small.p);
}

}  // namespace
