// JPEG result files: the stream's marker segments in order, the metadata
// in them, the picture against the in-place result, and what an
// independent decoder and metadata reader make of the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/jpeg/jpeg_coder.h"
#include "export/psd/psd_writer.h"
#include "frame/globals.h"
#include "frame/base/result_codes.h"
#include "export_host.h"
#include "pyramid/pyramid_descriptor.h"
#include "pyramid/pyramid_pixels.h"
#include "psd_reader.h"
#include "scratch.h"

namespace {

// One marker segment: the byte after 0xFF and the payload that follows the two-byte big-endian
// length, which counts itself but not the marker.
struct Segment {
  uint8_t marker;
  std::vector<uint8_t> data;
};

// The segments before the first scan.
std::vector<Segment> Segments(const std::vector<uint8_t>& b) {
  std::vector<Segment> out;
  // Without the FF D8 start-of-image marker, nothing is parsed and the list is empty.
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return out;
  size_t at = 2;
  // Parsing stops at the first byte that is not 0xFF, or when a four-byte marker header no longer
  // fits.
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    const uint8_t m = b[at + 1];
    // The length includes its own two bytes. For example, bytes 00 6C give 108, which leaves a
    // 106-byte payload; that is the EXIF size the first test expects.
    const size_t n = size_t(b[at + 2]) << 8 | b[at + 3];
    // A length below 2 or one that runs past the end stops the walk. Segments already read are
    // kept.
    if (n < 2 || at + 2 + n > b.size()) break;
    out.push_back({m, std::vector<uint8_t>(b.begin() + long(at + 4), b.begin() + long(at + 2 + n))});
    // The start-of-scan segment is kept but ends the walk, because entropy-coded data without
    // length framing follows it.
    if (m == 0xDA) break;
    at += 2 + n;
  }
  return out;
}

// The length is passed explicitly because the expected prefixes contain NUL bytes, where strlen
// would stop.
bool Starts(const std::vector<uint8_t>& d, const char* text, size_t n) {
  return d.size() >= n && std::memcmp(d.data(), text, n) == 0;
}

// Captures the command's standard output only; stderr is lost unless the command redirects it. If
// popen fails, the result is an empty string.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// `command -v` exits with 0 only when the shell can find the tool; its output is discarded.
bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

struct Written {
  std::vector<uint8_t> expected;  // the in-place result
  int16_t result;
};

constexpr int W = 64, H = 32;

// Two hosts of the same size and outputMode run in turn. The first renders in place to capture the
// expected pixels and is destroyed at the end of its block. The second writes the JPEG file
// through the export path.
Written WriteJpeg(const std::string& path) {
  Written w;
  {
    ExportHost host(W, H);
    EXPECT_EQ(host.Call(kSelectorPrepare), 0);
    host.Settings()->outputMode = 16;
    EXPECT_EQ(host.RunInvocation(), 0);
    w.expected = host.output;
  }
  ExportHost host(W, H);
  EXPECT_EQ(host.Call(kSelectorPrepare), 0);
  Globals* g = host.OpenInvocation();
  host.Settings()->outputMode = 16;
  // exportKind 3 selects the writer run that WriteImageFile performs.
  host.Settings()->exportKind = 3;
  const FSRef file = ScratchFolder::Ref(path);
  uint8_t cancelled = 0;
  w.result = WriteImageFile(g, &file, &cancelled, kImageFormatJPEG);
  host.CloseInvocation();
  return w;
}

TEST(JpegResult, MarkersInOrderWithTheirBlocks) {
  ScratchFolder dir;
  const Written w = WriteJpeg(dir.Path("r.jpg"));
  ASSERT_EQ(w.result, 0);
  const std::vector<uint8_t> bytes = ReadWholeFile(dir.Path("r.jpg"));
  std::vector<uint8_t> order;
  const Segment *exif = nullptr, *iptc = nullptr;
  const std::vector<Segment> segments = Segments(bytes);
  for (const Segment& s : segments) {
    // Only COM, APP1, APP2 and APP13 are recorded. APP2 is included so that a profile segment
    // would show up in the order and fail the check.
    if (s.marker == 0xFE || s.marker == 0xE1 || s.marker == 0xE2 || s.marker == 0xED) order.push_back(s.marker);
    // These pointers refer into `segments`, which outlives them.
    if (s.marker == 0xE1) exif = &s;
    if (s.marker == 0xED) iptc = &s;
  }
  EXPECT_EQ(order, (std::vector<uint8_t>{0xFE, 0xE1, 0xED})) << "comment, EXIF, IPTC (no profile from this host)";
  ASSERT_NE(exif, nullptr);
  EXPECT_EQ(exif->data.size(), 106u);
  // "Exif" with two NULs, then the big-endian TIFF header "MM" and 0x002A: 10 bytes in all.
  EXPECT_TRUE(Starts(exif->data, "Exif\0\0MM\0\x2A", 10));
  ASSERT_NE(iptc, nullptr);
  // `\000` is a complete three-digit octal escape, so the 8 that follows is a plain character. 13
  // letters plus NUL, "8BIM" and the two resource-id bytes make 20.
  EXPECT_TRUE(Starts(iptc->data, "Photoshop 3.0\0008BIM\x04\x04", 20));
  // Embedded NULs do not stop std::string::find, so the whole payload is searched.
  const std::string text(iptc->data.begin(), iptc->data.end());
  EXPECT_NE(text.find("panorama"), std::string::npos);

  // The picture decodes to the in-place result within the coding's loss.
  PyramidDescriptor decoded{};
  ASSERT_TRUE(TryToAllocatePyramid_2006(&decoded, W, H, PyramidDataKind_Packed8, 0));
  const Rect area{0, 0, H, W};
  ASSERT_EQ(DecompressJPEG(&decoded, &area, bytes.data(), uint32_t(bytes.size())), kJpegOK);
  double se = 0;
  // This host is built at the same W by H as the one that produced w.expected, so that its Sample
  // indexes that buffer alike.
  ExportHost shape(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      int32_t c[4];
      get_pyramid_sample_point4(x, y, &decoded, 0, &c[0], &c[1], &c[2], &c[3]);
      // Only the three colour channels are compared; the fourth sample is ignored.
      for (int k = 0; k < 3; ++k) {
        const double d = double(c[k]) - shape.Sample(w.expected, x, y, k);
        se += d * d;
      }
    }
  DisposePyramidData(&decoded);
  // PSNR over W·H·3 = 6144 samples. The 1e-12 keeps identical images from dividing by zero. A mean
  // squared error of 65 gives 65025/65 ≈ 1000, or about 30 dB, so that is the most error the check
  // allows.
  const double psnr = 10 * std::log10(255.0 * 255.0 / (se / (W * H * 3) + 1e-12));
  EXPECT_GT(psnr, 30.0);
}

// Where the Hammer map leaves the corners empty, the in-place result of an
// image without transparency shows the backdrop colour, and so does the
// JPEG file, which holds no transparency (it showed black).
TEST(JpegResult, TheVoidShowsTheBackdropColourAsTheResultDoes) {
  // Each 16-bit channel repeats its byte, so its high byte is the 8-bit value wanted: 0x2020 gives
  // 0x20.
  const uint16_t backdrop[3] = {0x2020, 0x8080, 0xE0E0};
  const int want[3] = {0x20, 0x80, 0xE0};
  ScratchFolder dir;
  {
    ExportHost host(W, H);
    EXPECT_EQ(host.Call(kSelectorPrepare), 0);
    host.Settings()->outputMode = 11;
    std::memcpy(host.Settings()->colorB, backdrop, sizeof backdrop);
    EXPECT_EQ(host.RunInvocation(), 0);
    // The in-place result is exact to within one step; the JPEG below gets a wider margin for
    // lossy coding.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(int(host.Sample(host.output, 0, 0, k)), want[k], 1) << "in place, " << k;
  }
  ExportHost host(W, H);
  EXPECT_EQ(host.Call(kSelectorPrepare), 0);
  Globals* g = host.OpenInvocation();
  host.Settings()->outputMode = 11;
  host.Settings()->exportKind = 3;
  std::memcpy(host.Settings()->colorB, backdrop, sizeof backdrop);
  const FSRef file = ScratchFolder::Ref(dir.Path("void.jpg"));
  uint8_t cancelled = 0;
  ASSERT_EQ(WriteImageFile(g, &file, &cancelled, kImageFormatJPEG), 0);
  host.CloseInvocation();
  const std::vector<uint8_t> bytes = ReadWholeFile(dir.Path("void.jpg"));
  PyramidDescriptor decoded{};
  ASSERT_TRUE(TryToAllocatePyramid_2006(&decoded, W, H, PyramidDataKind_Packed8, 0));
  const Rect area{0, 0, H, W};
  ASSERT_EQ(DecompressJPEG(&decoded, &area, bytes.data(), uint32_t(bytes.size())), kJpegOK);
  int32_t c[4];
  get_pyramid_sample_point4(0, 0, &decoded, 0, &c[0], &c[1], &c[2], &c[3]);
  DisposePyramidData(&decoded);
  // Within the coding's loss at a corner where the map's edge is near.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[k], want[k], 12) << "the JPEG's corner, " << k;
}

TEST(JpegResult, IndependentReadersAgree) {
  // The test is skipped rather than failed on machines without these tools.
  if (!Have("exiftool") || !Have("djpeg")) GTEST_SKIP() << "exiftool or djpeg missing";
  ScratchFolder dir;
  ASSERT_EQ(WriteJpeg(dir.Path("r.jpg")).result, 0);
  const std::string q = "'" + dir.Path("r.jpg") + "'";
  // djpeg writes a PNM header only when it decodes, so any first two bytes mean success.
  EXPECT_NE(Shell("djpeg -pnm " + q + " | head -c 2"), "") << "djpeg decodes";
  const std::string tags = Shell("exiftool -s -Keywords -Software -Source -Caption-Abstract -DateCreated " + q);
  EXPECT_NE(tags.find("Gyrelle 2, panorama"), std::string::npos) << tags;
  // `-s` pads tag names to a fixed column, so the spaces are part of the match.
  EXPECT_NE(tags.find("Software                        : Gyrelle 2"), std::string::npos) << tags;
  EXPECT_NE(tags.find("Made with Gyrelle 2"), std::string::npos) << tags;
  // `-validate` reports OK in its Validate tag when it finds no problems with the file.
  const std::string validate = Shell("exiftool -validate -warning -a " + q);
  EXPECT_NE(validate.find("Validate                        : OK"), std::string::npos) << validate;
}

TEST(JpegResult, LayeredDocumentReadByOtherTools) {
  ScratchFolder dir;
  ExportHost host(W, H);
  ASSERT_EQ(host.Call(kSelectorPrepare), 0);
  Globals* g = host.OpenInvocation();
  host.Settings()->exportKind = 3;
  const FSRef file = ScratchFolder::Ref(dir.Path("r.psd"));
  uint8_t cancelled = 0;
  ASSERT_EQ(WriteImageFile(g, &file, &cancelled, kImageFormatPSD), 0);
  host.CloseInvocation();
  const std::string q = "'" + dir.Path("r.psd") + "'";
  // Each outside check runs only if its tool is installed, so with neither present the test only
  // checks the write.
  if (Have("identify")) {
    const std::string id = Shell("identify " + q + " 2>&1");
    // 64x32 is W by H.
    EXPECT_NE(id.find("PSD 64x32"), std::string::npos) << id;
  }
  if (Have("exiftool")) {
    const std::string t = Shell("exiftool -s -Keywords -LayerCount -LayerNames " + q);
    EXPECT_NE(t.find("LayerCount                      : 1"), std::string::npos) << t;
    EXPECT_NE(t.find("Layer 1"), std::string::npos) << t;
  }
}

}  // namespace
