// TIFFs stored in tiles, or with each sample in a plane of its own, read as
// their pixels; and tiled ones whose tiles are damaged, lie past the end of
// the file or are missing for the size the header claims are refused, in a
// child whose peak memory stays small, as are JPEG-coded pieces whose data
// run out and palette files whose colour map does not read or is stored as
// another type than 16-bit values.
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/io/image_io.h"
#include "tests/host/child_read.h"

namespace gyhost {
namespace {

std::string Scratch(const std::string& name) {
  static const std::string folder = [] {
    char pattern[] = "/tmp/gyrelle-pieces-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder + "/" + name;
}

struct Layout {
  const char* what;
  bool tiled;
  uint16_t planar;
  uint16_t compression;
  uint16_t bits;
  bool palette;
  bool ycbcr = false;      // JPEG-coded as YCbCr, handed over as RGB
  bool noMap = false;      // a palette file without its colour map
  const char* mode = "w";  // libtiff's: "wb" big-endian, "w8" BigTIFF
};

constexpr int32_t kWidth = 200, kHeight = 100;  // edge tiles and strips cut short

// Sample c of pixel (x, y) as written, at most 255 or 65535; a palette
// file's index in c 0. JPEG's are smooth ramps up and down, which it codes
// closely.
uint32_t Sample(const Layout& l, uint32_t x, uint32_t y, uint32_t c) {
  if (l.compression == COMPRESSION_JPEG) {
    const uint32_t t = (x + 2 * y + c * 90) % 512;
    return t < 256 ? t : 511 - t;
  }
  const uint32_t v = (x * 7 + y * 13 + c * 50) % 256;
  return l.bits == 16 ? v * 257 + (x & 1) : v;
}

uint32_t PaletteEntry(uint32_t index, uint32_t c) { return (index * (c + 1) * 37 + c * 90) % 256; }

// Writes `l` a piece at a time with libtiff: tiles of 64x64 or strips of 16
// rows, each piece holding every sample or one sample plane.
bool WriteLayout(const std::string& path, const Layout& l) {
  TIFF* tif = TIFFOpen(path.c_str(), l.mode);
  if (!tif) return false;
  const uint16_t spp = l.palette ? 1 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, l.bits);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
               uint16_t(l.palette ? PHOTOMETRIC_PALETTE : l.ycbcr ? PHOTOMETRIC_YCBCR : PHOTOMETRIC_RGB));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, l.planar);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, l.compression);
  if (l.ycbcr) TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  std::vector<uint16_t> map[3];
  if (l.palette && !l.noMap) {
    for (uint32_t c = 0; c < 3; ++c)
      for (uint32_t i = 0; i < 256; ++i) map[c].push_back(uint16_t(PaletteEntry(i, c) * 257));
    TIFFSetField(tif, TIFFTAG_COLORMAP, map[0].data(), map[1].data(), map[2].data());
  }
  const uint32_t across = l.tiled ? 64 : kWidth, down = l.tiled ? 64 : 16;
  if (l.tiled) {
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, across);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, down);
  } else {
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, down);
  }
  const bool separate = l.planar == PLANARCONFIG_SEPARATE;
  const uint32_t held = separate ? 1 : spp, bps = l.bits / 8;
  std::vector<uint8_t> piece(size_t(across) * down * held * bps);
  bool ok = true;
  for (uint32_t s = 0; s < (separate ? spp : 1u); ++s) {
    for (uint32_t top = 0; top < uint32_t(kHeight); top += down) {
      for (uint32_t left = 0; left < uint32_t(kWidth); left += across) {
        const uint32_t rows = l.tiled ? down : std::min(down, uint32_t(kHeight) - top);
        for (uint32_t r = 0; r < rows; ++r)
          for (uint32_t x = 0; x < across; ++x)
            for (uint32_t c = 0; c < held; ++c) {
              const uint32_t v = Sample(l, left + x, top + r, separate ? s : c);
              const size_t at = ((size_t(r) * across + x) * held + c) * bps;
              if (bps == 2) {
                const uint16_t v16 = uint16_t(v);
                std::memcpy(&piece[at], &v16, 2);
              } else {
                piece[at] = uint8_t(v);
              }
            }
        const tmsize_t bytes = tmsize_t(size_t(rows) * across * held * bps);
        ok = ok && (l.tiled ? TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, left, top, 0, uint16_t(s)), piece.data(),
                                                   bytes)
                            : TIFFWriteEncodedStrip(tif, TIFFComputeStrip(tif, top, uint16_t(s)), piece.data(),
                                                    bytes)) == bytes;
      }
    }
  }
  TIFFClose(tif);
  return ok;
}

TEST(TiffPieces, TiledAndPlanarFilesReadAsTheirPixels) {
  const Layout layouts[] = {
      {"planar strips, LZW", false, PLANARCONFIG_SEPARATE, COMPRESSION_LZW, 8, false},
      {"planar strips, Deflate", false, PLANARCONFIG_SEPARATE, COMPRESSION_ADOBE_DEFLATE, 8, false},
      {"planar strips, 16-bit PackBits", false, PLANARCONFIG_SEPARATE, COMPRESSION_PACKBITS, 16, false},
      {"planar strips, uncompressed", false, PLANARCONFIG_SEPARATE, COMPRESSION_NONE, 8, false},
      {"planar tiles, LZW", true, PLANARCONFIG_SEPARATE, COMPRESSION_LZW, 8, false},
      {"tiles, Deflate", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 8, false},
      {"tiles, 16-bit Deflate", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 16, false},
      {"palette tiles, Deflate", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 8, true},
      {"palette strips, LZW", false, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true},
      {"palette strips, big-endian", false, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true, false, false, "wb"},
      {"palette tiles, BigTIFF", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 8, true, false, false, "w8"},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    const std::string path = Scratch("layout.tif");
    ASSERT_TRUE(WriteLayout(path, l));
    HostImage image;
    std::string error;
    ASSERT_TRUE(ReadImageFile(path, &image, &error, 1)) << error;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    ASSERT_EQ(image.colorPlanes, 3);
    // The same samples in plain strips, the layout read row by row.
    const Layout plain = {"plain", false, PLANARCONFIG_CONTIG, COMPRESSION_NONE, l.bits, l.palette};
    ASSERT_TRUE(WriteLayout(Scratch("plain.tif"), plain));
    HostImage reference;
    ASSERT_TRUE(ReadImageFile(Scratch("plain.tif"), &reference, &error, 1)) << error;
    EXPECT_TRUE(image.data == reference.data) << "not the pixels of the same picture in strips";
    std::vector<uint16_t> row(size_t(kWidth) * size_t(PlaneCount(image)));
    int32_t wrong = 0;
    for (int32_t y = 0; l.bits == 8 && y < kHeight; ++y) {
      RowToFile16(image, y, row.data());
      for (int32_t x = 0; x < kWidth; ++x)
        for (uint32_t c = 0; c < 3; ++c) {
          const uint32_t want = l.palette ? PaletteEntry(Sample(l, uint32_t(x), uint32_t(y), 0), c)
                                          : Sample(l, uint32_t(x), uint32_t(y), c);
          wrong += row[size_t(x) * size_t(PlaneCount(image)) + c] != want * 257;
        }
    }
    EXPECT_EQ(wrong, 0) << "samples that differ from those written";
  }
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t LE(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
  return v;
}

void PutLE(std::vector<uint8_t>* b, size_t at, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) (*b)[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Where the entry of `tag` in the first directory of a little-endian file
// starts; 0 when it is not there.
size_t TagEntry(const std::vector<uint8_t>& b, uint16_t tag) {
  const size_t ifd = LE(b, 4, 4);
  for (uint32_t i = 0; i < LE(b, ifd, 2); ++i) {
    const size_t entry = ifd + 2 + 12 * size_t(i);
    if (LE(b, entry, 2) == tag) return entry;
  }
  return 0;
}

// Where the values of `tag` in the first directory of a little-endian
// file start, their size each and how many there are; 0 when it is not
// there.
size_t TagValues(const std::vector<uint8_t>& b, uint16_t tag, int* size, uint32_t* count = nullptr) {
  const size_t entry = TagEntry(b, tag);
  if (entry == 0) return 0;
  *size = LE(b, entry + 2, 2) == TIFF_SHORT ? 2 : 4;
  if (count) *count = LE(b, entry + 4, 4);
  return LE(b, entry + 4, 4) * uint32_t(*size) <= 4 ? entry + 8 : LE(b, entry + 8, 4);
}

// `file` with every other tile (the 2nd, the 4th, ...) changed by `change`
// (the tile's offset's place in the file and the tile's offset).
template <typename Change>
std::vector<uint8_t> EveryOtherTile(std::vector<uint8_t> file, Change change) {
  int size = 4;
  uint32_t tiles = 0;
  const size_t offsets = TagValues(file, TIFFTAG_TILEOFFSETS, &size, &tiles);
  EXPECT_NE(offsets, 0u);
  EXPECT_EQ(size, 4);
  for (size_t i = 1; offsets && i < tiles; i += 2) change(&file, offsets + 4 * i, LE(file, offsets + 4 * i, 4));
  return file;
}

std::vector<uint8_t> Claiming(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
  int size = 4;
  const size_t w = TagValues(file, TIFFTAG_IMAGEWIDTH, &size);
  PutLE(&file, w, width, size);
  const size_t h = TagValues(file, TIFFTAG_IMAGELENGTH, &size);
  PutLE(&file, h, height, size);
  return file;
}

TEST(TiffPieces, DamagedOrMissingTilesAreRefusedCheaply) {
  const Layout rgb = {"tiles", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 8, false};
  const Layout palette = {"palette tiles", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 8, true};
  const Layout planar = {"planar tiles", true, PLANARCONFIG_SEPARATE, COMPRESSION_LZW, 8, false};
  std::vector<uint8_t> made[3];
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(WriteLayout(Scratch("made.tif"), i == 0 ? rgb : i == 1 ? palette : planar));
    made[i] = Bytes(Scratch("made.tif"));
  }
  // The host's TIFFs are little-endian, as libtiff writes them here.
  ASSERT_EQ(made[0][0], 'I');
  const auto smash = [](std::vector<uint8_t>* f, size_t, uint32_t offset) {
    for (size_t i = 0; i < 20; ++i) (*f)[offset + i] = 0xff;
  };
  const auto far = [](std::vector<uint8_t>* f, size_t at, uint32_t) { PutLE(f, at, 1000000000u, 4); };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"smashed tiles", EveryOtherTile(made[0], smash), "its tile 2 of 8 is damaged"},
      {"smashed palette tiles", EveryOtherTile(made[1], smash), "its pixels are damaged"},
      {"smashed planar tiles", EveryOtherTile(made[2], smash), "its tile 2 of 24 is damaged"},
      {"tiles past the end", EveryOtherTile(made[0], far), "its tile 2 of 8 lies past the end of the file"},
      {"palette tiles past the end", EveryOtherTile(made[1], far), "its tile 2 of 8 lies past the end of the file"},
      {"a header claiming 16000x8000", Claiming(made[0], 16000, 8000),
       "it holds data for only 8 of the 31250 tiles its 16000x8000 pixels need"},
      {"a header claiming 32767x16000", Claiming(made[1], 32767, 16000),
       "it holds data for only 8 of the 128000 tiles its 32767x16000 pixels need"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Scratch("damaged.tif");
    PutBytes(path, c.bytes);
    const ChildRead r = ReadInChild(path);
    EXPECT_FALSE(r.read);
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("damaged"), std::string::npos) << r.error;
    ExpectSmallPeak(r);
  }
}

// The JPEG-coded layouts: samples handed to the coder as RGB, coded as RGB
// or as subsampled YCbCr.
const Layout kJpegStrips = {"JPEG strips", false, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, 8, false};
const Layout kJpegTiles = {"JPEG tiles", true, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, 8, false};
const Layout kYcbcrStrips = {"YCbCr JPEG strips", false, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, 8, false, true};
const Layout kYcbcrTiles = {"YCbCr JPEG tiles", true, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, 8, false, true};

TEST(TiffPieces, JpegCodedFilesReadCloseToTheirPixels) {
  for (const Layout& l : {kJpegStrips, kJpegTiles, kYcbcrStrips, kYcbcrTiles}) {
    const std::string path = Scratch("jpeg.tif");
    ASSERT_TRUE(WriteLayout(path, l));
    for (int32_t threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << l.what << " on " << threads << " threads");
      HostImage image;
      std::string error;
      ASSERT_TRUE(ReadImageFile(path, &image, &error, threads)) << error;
      ASSERT_EQ(image.width, kWidth);
      ASSERT_EQ(image.height, kHeight);
      ASSERT_EQ(image.colorPlanes, 3);
      std::vector<uint16_t> row(size_t(kWidth) * size_t(PlaneCount(image)));
      double off = 0;
      for (int32_t y = 0; y < kHeight; ++y) {
        RowToFile16(image, y, row.data());
        for (int32_t x = 0; x < kWidth; ++x)
          for (uint32_t c = 0; c < 3; ++c)
            off += std::abs(double(row[size_t(x) * size_t(PlaneCount(image)) + c]) / 257.0 -
                            double(Sample(l, uint32_t(x), uint32_t(y), c)));
      }
      EXPECT_LT(off / (kWidth * kHeight * 3), 3.0) << "the samples differ from those coded far more than JPEG's loss";
    }
  }
}

// `file` with 90 % of every strip's or tile's bytes zeroed, all but its
// JPEG headers: its coded data run out early, as where a piece was wiped.
std::vector<uint8_t> WipedPieces(std::vector<uint8_t> file, bool tiled) {
  int offsetSize = 4, countSize = 4;
  uint32_t pieces = 0;
  const size_t offsets = TagValues(file, tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsetSize, &pieces);
  const size_t counts = TagValues(file, tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &countSize);
  EXPECT_NE(offsets, 0u);
  EXPECT_NE(counts, 0u);
  for (uint32_t i = 0; offsets && counts && i < pieces; ++i) {
    const size_t at = LE(file, offsets + size_t(offsetSize) * i, offsetSize);
    const size_t bytes = LE(file, counts + size_t(countSize) * i, countSize);
    // The coded data start after the start-of-scan segment.
    size_t data = 0;
    for (size_t k = at; k + 3 < at + bytes && data == 0; ++k)
      if (file[k] == 0xff && file[k + 1] == 0xda) data = k + 2 - at + (size_t(file[k + 2]) << 8 | file[k + 3]);
    EXPECT_NE(data, 0u) << "no scan in piece " << i;
    const size_t kept = std::max(data, bytes / 10);
    std::fill(file.begin() + ptrdiff_t(at + std::min(kept, bytes)), file.begin() + ptrdiff_t(at + bytes), uint8_t(0));
  }
  return file;
}

// `file` with the count (4 bytes into its entry) or the place (8 bytes in)
// of its colour map set to `value`.
std::vector<uint8_t> ColourMapEntry(std::vector<uint8_t> file, size_t field, uint32_t value) {
  const size_t entry = TagEntry(file, TIFFTAG_COLORMAP);
  EXPECT_NE(entry, 0u);
  if (entry) PutLE(&file, entry + field, value, 4);
  return file;
}

// `file`, of either byte order, with the type of its colour map's entry set
// to `type`, its count and place left as they were.
std::vector<uint8_t> ColourMapTyped(std::vector<uint8_t> file, uint16_t type) {
  const bool big = file[0] == 'M';
  const auto get = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | file[at + size_t(big ? i : n - 1 - i)];
    return v;
  };
  const size_t ifd = get(4, 4);
  for (uint32_t i = 0; i < get(ifd, 2); ++i) {
    const size_t entry = ifd + 2 + 12 * size_t(i);
    if (get(entry, 2) != TIFFTAG_COLORMAP) continue;
    file[entry + 2] = uint8_t(big ? type >> 8 : type);
    file[entry + 3] = uint8_t(big ? type : type >> 8);
    return file;
  }
  ADD_FAILURE() << "no colour map";
  return file;
}

TEST(TiffPieces, DamagedJpegDataAndUnreadableColourMapsAreRefusedCheaply) {
  const auto made = [](const Layout& l) {
    EXPECT_TRUE(WriteLayout(Scratch("made.tif"), l)) << l.what;
    return Bytes(Scratch("made.tif"));
  };
  const Layout paletteStrips = {"palette strips", false, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true};
  const Layout paletteTiles = {"palette tiles", true, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE, 8, true};
  const std::vector<uint8_t> strips = made(paletteStrips), tiles = made(paletteTiles);
  const uint32_t far = uint32_t(strips.size()) + 1000;
  const char* const jpeg = "(Premature end of JPEG file)";
  const char* const mapTooShort = "its colour map holds 48 values where its 8-bit palette needs 768; it is damaged";
  const char* const oneValue = "its colour map holds 1 value where its 8-bit palette needs 768; it is damaged";
  const char* const noMap = "it is a palette picture without a colour map; it is damaged";
  const std::vector<uint8_t> bigEndian =
      made({"palette strips, big-endian", false, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true, false, false, "wb"});
  // Only 16-bit values make a colour map: libtiff reads a map of another
  // type as if it were one, and the picture comes out in colours the file
  // never held.
  const auto retyped = [](const char* type) {
    return std::string("its colour map is stored as ") + type +
           " where a colour map holds 16-bit values (SHORT); it is damaged";
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string says;
    const char* why;
  } cases[] = {
      {"wiped JPEG strips", WipedPieces(made(kJpegStrips), false), "its strip ", jpeg},
      {"wiped JPEG tiles", WipedPieces(made(kJpegTiles), true), "its tile 1 of 8 is damaged", jpeg},
      {"wiped YCbCr JPEG strips", WipedPieces(made(kYcbcrStrips), false), "its pixels are damaged", jpeg},
      {"wiped YCbCr JPEG tiles", WipedPieces(made(kYcbcrTiles), true), "its pixels are damaged", jpeg},
      {"a colour map of 48 values in strips", ColourMapEntry(strips, 4, 48), mapTooShort, ""},
      {"a colour map of 48 values in tiles", ColourMapEntry(tiles, 4, 48), mapTooShort, ""},
      {"a colour map of 1 value", ColourMapEntry(strips, 4, 1), oneValue, ""},
      {"a colour map past the end in strips", ColourMapEntry(strips, 8, far),
       "its colour map lies past the end of the file (1536 bytes at byte", ""},
      {"a colour map past the end in tiles", ColourMapEntry(tiles, 8, far),
       "its colour map lies past the end of the file (1536 bytes at byte", ""},
      {"no colour map", made({"no map", false, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true, false, true}), noMap,
       ""},
      {"no colour map, big-endian",
       made({"no map", true, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true, false, true, "wb"}), noMap, ""},
      {"no colour map, BigTIFF",
       made({"no map", false, PLANARCONFIG_CONTIG, COMPRESSION_LZW, 8, true, false, true, "w8"}), noMap, ""},
      {"a colour map of bytes in strips", ColourMapTyped(strips, TIFF_BYTE), retyped("BYTE values"), ""},
      {"a colour map of bytes in tiles", ColourMapTyped(tiles, TIFF_BYTE), retyped("BYTE values"), ""},
      {"a colour map of bytes, big-endian", ColourMapTyped(bigEndian, TIFF_BYTE), retyped("BYTE values"),
       ""},
      {"a colour map of signed bytes", ColourMapTyped(strips, TIFF_SBYTE), retyped("SBYTE values"), ""},
      {"a colour map of undefined bytes", ColourMapTyped(strips, TIFF_UNDEFINED), retyped("UNDEFINED values"),
       ""},
      {"a colour map of text", ColourMapTyped(strips, TIFF_ASCII), retyped("ASCII values"), ""},
      {"a colour map of signed 16-bit values", ColourMapTyped(strips, TIFF_SSHORT), retyped("SSHORT values"),
       ""},
      {"a colour map of 32-bit values", ColourMapTyped(strips, TIFF_LONG), retyped("LONG values"), ""},
      {"a colour map of 32-bit values, big-endian", ColourMapTyped(bigEndian, TIFF_LONG),
       retyped("LONG values"), ""},
      {"a colour map of floats", ColourMapTyped(strips, TIFF_FLOAT), retyped("FLOAT values"), ""},
      {"a colour map of an unknown type", ColourMapTyped(strips, 99),
       retyped("values of an unknown type (99)"), ""},
  };
  for (const auto& c : cases) {
    for (int32_t threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << c.what << " on " << threads << " threads");
      const std::string path = Scratch("damaged.tif");
      PutBytes(path, c.bytes);
      const ChildRead r = ReadInChild(path, threads);
      EXPECT_FALSE(r.read);
      EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
      EXPECT_NE(r.error.find("damaged"), std::string::npos) << r.error;
      ExpectSmallPeak(r);
    }
  }
}

}  // namespace
}  // namespace gyhost
