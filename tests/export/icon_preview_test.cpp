// The small pictures around the exports: the file icon with its drop
// shadow and its 'icns' bytes, the settings preview taken from the host's
// output, and the photo hand-off's file name and script; the platform
// services they end in answer that they are missing here.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/finder_icon.h"
#include "export/photo_handoff.h"
#include "export/preset_preview.h"
#include "frame/globals.h"
#include "platform/finder_icon.h"
#include "platform/md5.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
#include "support/fake_host.h"

namespace {

// Owns one pyramid for a test. The constructor allocates it and records in ok whether that worked.
// The destructor disposes it either way, so each test checks ok before touching pixels.
struct Pyramid {
  Pyramid(int w, int h, int32_t kind) { ok = TryToAllocatePyramid_2006(&p, w, h, kind, 0); }
  ~Pyramid() { DisposePyramidData(&p); }
  PyramidDescriptor p{};
  bool ok = false;
};

// Reads the value at (x, y) of the mask through PyramidPixelAddress, with 0 as its second
// argument.
int32_t Mask(Pyramid& m, int x, int y) { return *PyramidPixelAddress(&m.p, 0, x, y); }

// A 1000 x 500 picture fits as 116 x 58 at (6, 35); the mask is 255 on it,
// and falls off over ten pixels around it, two pixels lower than the box.
TEST(FileIcon, ShadowAroundTheFittedPicture) {
  int32_t w = 0, h = 0;
  // 116 / 58 keeps the 2:1 ratio of the 1000 x 500 source.
  FitIconPicture(1000, 500, &w, &h);
  EXPECT_EQ(w, 116);
  EXPECT_EQ(h, 58);
  Pyramid mask(kIconSide, kIconSide, PyramidDataKind_Byte);
  ASSERT_TRUE(mask.ok);
  // The fields run top, left, bottom, right: 122 - 6 = 116 wide and 93 - 35 = 58 tall. The
  // picture's last row is therefore 92 and its last column 121.
  const Rect box{35, 6, 93, 122};
  PaintRectShadow(&mask.p, 3.0f, &box);
  // Row 60 lies between rows 35 and 92, inside the box vertically, so the samples along it measure
  // only the sideways falloff.
  const int midY = 60;
  EXPECT_EQ(Mask(mask, 6, midY), 255);
  EXPECT_EQ(Mask(mask, 5, midY), 91) << "one pixel left of the picture";
  EXPECT_EQ(Mask(mask, 1, midY), 0) << "five pixels left";
  EXPECT_EQ(Mask(mask, 60, 34), 30) << "one pixel above";
  EXPECT_EQ(Mask(mask, 60, 33), 9) << "two pixels above";
  // These are rows 93 to 98, the first six under the box. The falloff below is wider than above:
  // one pixel above already gives 30, which comes only at the fifth row below, as the shadow sits
  // lower than the box.
  const int below[] = {163, 127, 91, 58, 30, 9};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(Mask(mask, 60, 93 + k), below[k]) << k + 1 << " below";
}

TEST(FileIcon, IcnsFamilyOfThePicture) {
  // A 1000 x 500 source of one opaque colour (200, 40, 10), so any resampled pixel inside the
  // picture should keep it.
  Pyramid source(1000, 500, PyramidDataKind_Packed8);
  Pyramid icon(kIconSide, kIconSide, PyramidDataKind_Packed8);
  ASSERT_TRUE(source.ok && icon.ok);
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 1000; ++x) set_pyramid_sample_point4(x, y, &source.p, 0, 200, 40, 10, 255);
  // Fits the source into the icon with the shadow the first test measured.
  PaintLovelyPreview(&source.p, &icon.p);
  std::vector<uint8_t> icns(kIcnsBytes);
  BuildIcnsResource(&icon.p, icns.data());
  // Reads four bytes at an offset as a big-endian unsigned number, the byte order of the icns
  // sizes checked below.
  auto big32 = [&](size_t at) {
    return uint32_t(icns[at]) << 24 | uint32_t(icns[at + 1]) << 16 | uint32_t(icns[at + 2]) << 8 | icns[at + 3];
  };
  EXPECT_EQ(std::memcmp(icns.data(), "icns", 4), 0);
  // The whole resource is an 8-byte 'icns' header, then the 'it32' and 't8mk' elements, each with
  // its own 8-byte header.
  EXPECT_EQ(big32(4), kIcnsBytes);
  EXPECT_EQ(std::memcmp(&icns[8], "it32", 4), 0);
  // 65544 = 8 + 4 x 128 x 128, so it32 holds four bytes per pixel of a 128 x 128 icon. The mask
  // element then starts at 8 + 65544 = 65552.
  EXPECT_EQ(big32(12), 65544u);
  EXPECT_EQ(std::memcmp(&icns[65552], "t8mk", 4), 0);
  // 16392 = 8 + 128 x 128, one mask byte per pixel, starting at 65552 + 8 = 65560.
  EXPECT_EQ(big32(65556), 16392u);
  const size_t inside = size_t(60) * kIconSide + 60;
  // 16 skips the two 8-byte headers. Each pixel takes four bytes, alpha first, then red, green and
  // blue, as the checks below read them.
  const size_t px = 16 + 4 * inside;
  EXPECT_EQ(icns[px], 0xFF) << "opaque";
  EXPECT_NEAR(icns[px + 1], 200, 3) << "the picture's colour, resampled";
  EXPECT_NEAR(icns[px + 2], 40, 3);
  EXPECT_NEAR(icns[px + 3], 10, 3);
  EXPECT_EQ(icns[65560 + inside], 255);
  // Column 5 of row 60 in the mask reads 91, the same value the shadow test found one pixel left
  // of the picture.
  EXPECT_EQ(icns[65560 + 60 * kIconSide + 5], 91) << "the shadow is the icon's mask";
  // Pixel (0, 0) lies beyond the falloff, so the mask there is fully clear.
  EXPECT_EQ(icns[65560 + 0], 0);
}

// A scratch cache for the icon store, taken away again with the test.
struct ScratchCache {
  // mkdtemp replaces the Xs in templ in place and returns null on failure, which leaves dir empty.
  ScratchCache() {
    char templ[] = "/tmp/gyrelle-icons-XXXXXX";
    dir = ::mkdtemp(templ) ? templ : "";
    // Keeps the old XDG_CACHE_HOME, including whether it was set at all, so the destructor can put
    // the environment back as it was.
    const char* old = std::getenv("XDG_CACHE_HOME");
    hadOld = old != nullptr;
    if (old) oldValue = old;
    ::setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  }
  ~ScratchCache() {
    // Restores the variable, or unsets it when it was absent before.
    if (hadOld) ::setenv("XDG_CACHE_HOME", oldValue.c_str(), 1);
    else ::unsetenv("XDG_CACHE_HOME");
    // Removes the folder only when dir starts with the mkdtemp prefix, so an empty dir from a
    // failed mkdtemp removes nothing.
    if (dir.rfind("/tmp/gyrelle-icons-", 0) == 0) std::system(("rm -rf '" + dir + "'").c_str());
  }
  std::string dir, oldValue;
  bool hadOld = false;
};

TEST(FileIcon, StoredUnderTheNameTheFileWillHave) {
  ScratchCache cache;
  Pyramid source(1000, 500, PyramidDataKind_Packed8);
  ASSERT_TRUE(source.ok);
  FSRef temp{}, target{};
  // The document is written under a temporary name, and its final name is passed alongside it.
  std::snprintf(temp.path, sizeof temp.path, "%s/.r.psd.partial", cache.dir.c_str());
  std::snprintf(target.path, sizeof target.path, "%s/r.psd", cache.dir.c_str());
  std::FILE* f = std::fopen(temp.path, "wb");
  ASSERT_TRUE(f);
  std::fputs("not much of a document", f);
  std::fclose(f);
  // Both the temporary file and the target are handed in. The checks below show the thumbnail is
  // keyed by the target's path.
  EXPECT_EQ(MaybeAddOSXIcon(&source.p, &temp, &target), 0);
  char expected[kFSRefPathBytes + 64];
  ASSERT_TRUE(ThumbnailPathOf(target.path, expected, sizeof expected));
  // rfind(prefix, 0) == 0 tests that the path starts with the scratch cache's thumbnails/normal
  // folder, which shows the store followed XDG_CACHE_HOME.
  EXPECT_EQ(std::string(expected).rfind(cache.dir + "/cache/thumbnails/normal/", 0), 0u) << expected;
  struct stat st;
  EXPECT_EQ(::stat(expected, &st), 0) << "the thumbnail is the target's";
  char ofTemp[kFSRefPathBytes + 64];
  ASSERT_TRUE(ThumbnailPathOf(temp.path, ofTemp, sizeof ofTemp));
  EXPECT_NE(::stat(ofTemp, &st), 0) << "and not the temporary's";
  FSRef missing{};
  std::snprintf(missing.path, sizeof missing.path, "%s/missing.psd", cache.dir.c_str());
  // Called with only a file that does not exist, it fails instead of writing a thumbnail.
  EXPECT_NE(MaybeAddOSXIcon(&source.p, &missing), 0) << "no file, no icon";
  // Four bytes holding only the tag are too few to form an icon family, so the store refuses them.
  EXPECT_NE(PlatformStoreCustomIcon(&temp, reinterpret_cast<const uint8_t*>("icns"), 4), 0) << "no family, no icon";
}

// The names file managers look thumbnails up by: the path made absolute and
// plain, every byte outside the path's safe set escaped.
TEST(FileIcon, ThumbnailURIs) {
  struct Case {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/tmp/a b.psd", "file:///tmp/a%20b.psd"},
      {"/tmp/\xC3\xA9t\xC3\xA9.q2q", "file:///tmp/%C3%A9t%C3%A9.q2q"},
      {"/tmp/50%#1?.jpg", "file:///tmp/50%25%231%3F.jpg"},
      {"/tmp/it's (1)+2&3=4,$@:~!*-_.jpg", "file:///tmp/it's%20(1)+2&3=4,$@:~!*-_.jpg"},
      {"/tmp/[a];{b}|c\"<d>^`\\.jpg", "file:///tmp/%5Ba%5D%3B%7Bb%7D%7Cc%22%3Cd%3E%5E%60%5C.jpg"},
      {"/tmp//x/./y/../z.jpg", "file:///tmp/x/z.jpg"},
      {"/../a.jpg", "file:///a.jpg"},
  };
  for (const Case& c : cases) {
    char uri[512];
    // Each path must turn into its URI. The cases cover spaces, UTF-8 bytes escaped one by one,
    // '%', '#' and '?', the punctuation kept as it is, other punctuation escaped, and '//', '.'
    // and '..' folded away, with '..' stopping at the root.
    ASSERT_TRUE(ThumbnailURIOfPath(c.path, uri, sizeof uri)) << c.path;
    EXPECT_STREQ(uri, c.uri) << c.path;
  }
  char small[12];
  EXPECT_FALSE(ThumbnailURIOfPath("/tmp/a b.psd", small, sizeof small)) << "a URI that does not fit";
}

TEST(FileIcon, StoreFolderFromTheEnvironment) {
  ScratchCache cache;
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  char folder[kFSRefPathBytes];
  // With the scratch cache set, the folder is its thumbnails/normal subfolder.
  ASSERT_TRUE(ThumbnailFolder(folder, sizeof folder));
  EXPECT_EQ(std::string(folder), cache.dir + "/cache/thumbnails/normal");
  ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
  ::setenv("HOME", "/home/someone", 1);
  ASSERT_TRUE(ThumbnailFolder(folder, sizeof folder));
  // A relative XDG_CACHE_HOME is passed over, and HOME's .cache is used instead.
  EXPECT_STREQ(folder, "/home/someone/.cache/thumbnails/normal") << "a relative cache is no cache";
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("HOME");
  // With neither variable set, there is no folder to give.
  EXPECT_FALSE(ThumbnailFolder(folder, sizeof folder));
  // HOME is put back only if it had a value; the cache's destructor restores XDG_CACHE_HOME.
  if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
}

TEST(FileIcon, MD5OfKnownTexts) {
  struct Case {
    const char* text;
    const char* md5;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},  // past one block
      {"0123456789012345678901234567890123456789012345678901234", "6e7a4fc92eb1c3f6e652425bcc8d44b5"},  // fills one
      {"01234567890123456789012345678901234567890123456789012345", "8af270b2847610e742b0791b53648c09"},  // its length spills
  };
  // MD5 works on 64-byte blocks and pads each message with one byte, zeros and an 8-byte length.
  // So 55 + 1 + 8 = 64 fills one block exactly, 56 characters push the length into a second block,
  // and 80 characters already need two.
  for (const Case& c : cases) {
    // Room for 32 hex digits and the terminator.
    char hex[33];
    MD5Hex(c.text, std::strlen(c.text), hex);
    EXPECT_STREQ(hex, c.md5) << '"' << c.text << '"';
  }
}

// A 300 x 100 output gives the preview of its centred 100 x 100 square.
TEST(SettingsPreview, FromTheCentredSquareOfTheOutput) {
  FakeHost host(300, 100, kImageModeRGB, 8, 3, false);
  Globals* g = host.globals;
  ASSERT_TRUE(TryToAllocatePyramid_2006(&g->previewPyramid, 128, 128, PyramidDataKind_Packed8, 0));
  // Three bytes per pixel gives rows of 300 x 3 = 900 bytes, as outRowBytes states below.
  std::vector<uint8_t> out(300 * 100 * 3);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 300; ++x) {
      uint8_t* px = &out[(size_t(y) * 300 + x) * 3];
      px[0] = x < 100 ? 10 : x < 200 ? 120 : 250;  // three bands: only the middle one is seen
      // Green climbs by two per row, from 0 at the top to 198 at the bottom, so it shows which
      // output rows landed where.
      px[1] = uint8_t(y * 2);
      px[2] = 7;
    }
  // Top 0, left 0, bottom 100, right 300 covers the whole output. Its centred 100 x 100 square is
  // columns 100 to 199, all inside the middle band.
  host.record.outRect = Rect{0, 0, 100, 300};
  host.record.outData = out.data();
  host.record.outRowBytes = 300 * 3;
  Build_preview(g);
  int32_t c[4];
  // Columns near both edges and the middle of the 128-wide preview all show red 120, so neither
  // outer band leaks in.
  for (int x : {2, 64, 125}) {
    get_pyramid_sample_point4(x, 64, &g->previewPyramid, 0, &c[0], &c[1], &c[2], &c[3]);
    EXPECT_NEAR(c[0], 120, 2) << x;
    EXPECT_NEAR(c[2], 7, 2);
    EXPECT_EQ(c[3], 255);
  }
  get_pyramid_sample_point4(64, 2, &g->previewPyramid, 0, &c[0], &c[1], &c[2], &c[3]);
  // Preview row 2 of 128 maps near the top of the 100 output rows, where green is only a few
  // units.
  EXPECT_LT(c[1], 12) << "top rows from the top of the output";
  // Without advanceState the ramp stays.
  host.record.advanceState = nullptr;
  Build_preview(g);
  get_pyramid_sample_point4(64, 10, &g->previewPyramid, 0, &c[0], &c[1], &c[2], &c[3]);
  EXPECT_EQ(c[0], 120) << "untouched";
  // The test allocated the preview pyramid in the host's globals, so the test disposes it.
  DisposePyramidData(&g->previewPyramid);
}

TEST(SettingsPreview, SixteenBitOutputReducedToBytes) {
  FakeHost host(4, 4, kImageModeRGB48, 16, 3, false);
  ASSERT_TRUE(TryToAllocatePyramid_2006(&host.globals->previewPyramid, 4, 4, PyramidDataKind_Packed8, 0));
  // The expected bytes fit a scale where 32768 is full. So 32768 becomes 255, 127 x 255 / 32768 ≈
  // 0.99 rounds to 1, and 0 stays 0.
  const uint16_t samples[3] = {32768, 127, 0};
  std::vector<uint16_t> out(4 * 4 * 3);
  for (size_t i = 0; i < out.size(); ++i) out[i] = samples[i % 3];
  host.record.outData = out.data();
  // Six bytes per pixel: three 16-bit samples.
  host.record.outRowBytes = 4 * 3 * 2;
  const Rect area{0, 0, 4, 4};
  CopyPartOfOutrectIntoPyr(host.globals, &area, &host.globals->previewPyramid);
  int32_t c[4];
  // Pixel (3, 3) shows that the last row and column of the area were reached.
  get_pyramid_sample_point4(3, 3, &host.globals->previewPyramid, 0, &c[0], &c[1], &c[2], &c[3]);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 1);
  EXPECT_EQ(c[2], 0);
  DisposePyramidData(&host.globals->previewPyramid);
}

// A preview has no transparency: where an image with transparency is
// transparent, it shows the backdrop colour (it showed black), partly
// covered pixels mixed with it; opaque pixels keep their colour.
TEST(SettingsPreview, TransparencyLiesOnTheBackdropColour) {
  FakeHost host(3, 1, kImageModeRGB, 8, 4, true);
  // 16-bit backdrop values; only their high bytes, 0x10, 0x80 and 0xF0, appear in the 8-bit
  // preview.
  const uint16_t backdrop[3] = {0x1010, 0x8080, 0xF0F0};
  std::memcpy(host.Settings()->colorB, backdrop, sizeof backdrop);
  ASSERT_TRUE(TryToAllocatePyramid_2006(&host.globals->previewPyramid, 3, 1, PyramidDataKind_Packed8, 0));
  // Three RGBA pixels: fully transparent black, opaque (200, 100, 50), and the same colour at
  // alpha 128.
  std::vector<uint8_t> out = {0, 0, 0, 0, 200, 100, 50, 255, 200, 100, 50, 128};
  host.record.outData = out.data();
  host.record.outRowBytes = 3 * 4;
  // One row of three columns.
  const Rect area{0, 0, 1, 3};
  CopyPartOfOutrectIntoPyr(host.globals, &area, &host.globals->previewPyramid);
  // The half-covered pixel mixes colour and backdrop by 128/255. Red is 200 x 0.502 + 16 x 0.498 ≈
  // 108, green 100 x 0.502 + 128 x 0.498 ≈ 114, and blue 50 x 0.502 + 240 x 0.498 ≈ 145.
  const int want[3][3] = {{0x10, 0x80, 0xF0}, {200, 100, 50}, {108, 114, 145}};
  for (int x = 0; x < 3; ++x) {
    int32_t c[4];
    get_pyramid_sample_point4(x, 0, &host.globals->previewPyramid, 0, &c[0], &c[1], &c[2], &c[3]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], want[x][k], 1) << x << ":" << k;
    // Every preview pixel comes out opaque, whatever its source alpha.
    EXPECT_EQ(c[3], 255);
  }
  DisposePyramidData(&host.globals->previewPyramid);
}

TEST(PhotoHandoff, NameScriptAndTheMissingService) {
  char name[128];
  // The date and time fields are written as two digits each with leading zeros, and the year in
  // full.
  HandoffFileName(name, sizeof name, 2026, 3, 4, 5, 6, 7);
  EXPECT_STREQ(name, "from Gyrelle 2 2026 03 04 05 06 07.png");
  char script[256];
  // The path is quoted into the import line as it stands, spaces included.
  HandoffScript(script, sizeof script, "/tmp/a b.psd");
  EXPECT_STREQ(script, "  tell application \"iPhoto\"  \nactivate\nimport from \"/tmp/a b.psd\"  \nend tell\n");
  // Preset to "x" so the check below shows the call emptied it.
  char result[16] = "x";
  // Without the scripting service, the call returns -50 and leaves an empty result.
  EXPECT_EQ(LowRunAppleScript(script, uint32_t(std::strlen(script)), result, sizeof result), -50);
  EXPECT_STREQ(result, "");
  // The simple entry point gives the same code.
  EXPECT_EQ(SimpleRunAppleScript(script), -50);
}

}  // namespace
