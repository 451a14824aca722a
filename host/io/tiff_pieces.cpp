#include "host/io/tiff_pieces.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace gyhost {

namespace {

// How many times its stored size a piece may grow when decoded, at most,
// for each compression; 0 where no bound is known (the bilevel fax codes
// and others reach any ratio on a blank page). Deflate grows at most about
// 1032 to 1; LZW's codes of at most 12 bits each stand for one byte more
// than the code before, about 1400 to 1 over a full table; PackBits codes
// 128 bytes in two; a JPEG block costs at least a bit for its DC and one for
// its end, six blocks for a subsampled 16x16 of three samples.
uint64_t MostGrowth(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;
    case COMPRESSION_LZW:
      return 1500;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE:
      return 1100;
    case COMPRESSION_JPEG:
      return 2048;
    default:
      return 0;
  }
}

// Damage the JPEG decoders reported on this thread (see KeepPieceDamage).
thread_local bool g_pieceDamaged = false;

// An entry of a directory as the file stores it, before libtiff's reading
// amends it.
struct StoredEntry {
  uint16_t tag = 0;
  uint16_t type = 0;
  uint64_t count = 0;
  uint64_t value = 0;  // the first value where the entry holds it, else where the values lie
};

// The bytes of one value of each TIFF type; 0 for a type unknown here.
uint32_t TypeBytes(uint16_t type) {
  static const uint8_t sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4, 0, 0, 8, 8, 8};
  return type < sizeof sizes ? sizes[type] : 0;
}

// Bytes at `at` of the file, through the handle's own procedures: libtiff
// places the file before each read of its own.
bool ReadStored(TIFF* tif, uint64_t at, uint8_t* out, size_t n) {
  const thandle_t file = TIFFClientdata(tif);
  return TIFFGetSeekProc(tif)(file, toff_t(at), SEEK_SET) == toff_t(at) &&
         TIFFGetReadProc(tif)(file, out, tmsize_t(n)) == tmsize_t(n);
}

uint64_t StoredNumber(TIFF* tif, const uint8_t* p, size_t n) {
  const bool bigEndian = TIFFIsBigEndian(tif) != 0;
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= uint64_t(p[bigEndian ? n - 1 - i : i]) << (8 * i);
  return v;
}

// The entries of `tif`'s current directory as stored; empty when they do
// not read.
std::vector<StoredEntry> StoredDirectory(TIFF* tif) {
  const bool big = TIFFIsBigTIFF(tif) != 0;
  // A classic directory counts its entries in 2 bytes, a BigTIFF one in 8;
  // an entry's count and value take 4 bytes each, or 8.
  const size_t countBytes = big ? 8 : 2, fieldBytes = big ? 8 : 4, entryBytes = 4 + 2 * fieldBytes;
  constexpr uint64_t kMostEntries = 65535;
  const uint64_t at = TIFFCurrentDirOffset(tif);
  uint8_t head[8];
  if (!ReadStored(tif, at, head, countBytes)) return {};
  const uint64_t count = StoredNumber(tif, head, countBytes);
  if (count > kMostEntries) return {};
  std::vector<uint8_t> table(size_t(count) * entryBytes);
  if (!ReadStored(tif, at + countBytes, table.data(), table.size())) return {};
  std::vector<StoredEntry> entries(static_cast<size_t>(count));
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint8_t* p = table.data() + i * entryBytes;
    StoredEntry& e = entries[i];
    e.tag = uint16_t(StoredNumber(tif, p, 2));
    e.type = uint16_t(StoredNumber(tif, p + 2, 2));
    e.count = StoredNumber(tif, p + 4, fieldBytes);
    const uint32_t unit = TypeBytes(e.type);
    const bool inside = unit > 0 && e.count <= fieldBytes / unit;
    e.value = StoredNumber(tif, p + 4 + fieldBytes, inside ? unit : fieldBytes);
  }
  return entries;
}

const StoredEntry* FindStored(const std::vector<StoredEntry>& entries, uint16_t tag) {
  for (const StoredEntry& e : entries)
    if (e.tag == tag) return &e;
  return nullptr;
}

// A colour map holds 16-bit values (SHORT) and nothing else.
std::string ColourMapTypeFault(uint16_t type) {
  static const char* const names[] = {"",       "BYTE",  "ASCII", "SHORT",  "LONG",   "RATIONAL", "SBYTE",
                                      "UNDEFINED", "SSHORT", "SLONG", "SRATIONAL", "FLOAT", "DOUBLE", "IFD",
                                      "",       "",      "LONG8", "SLONG8", "IFD8"};
  const std::string stored = type < sizeof names / sizeof names[0] && names[type][0] != 0
                                 ? std::string(names[type]) + " values"
                                 : "values of an unknown type (" + std::to_string(type) + ")";
  return "its colour map is stored as " + stored + " where a colour map holds 16-bit values (SHORT)";
}

}  // namespace

std::string TiffPieceName(bool tiled, uint32_t index, uint32_t count) {
  return std::string(tiled ? "tile " : "strip ") + std::to_string(index + 1) + " of " + std::to_string(count);
}

bool KeepPieceDamage(const char* module) {
  // The modules libtiff gives the messages of the JPEG library, for the
  // current JPEG codec and the old-style one.
  if (!module || (std::strcmp(module, "JPEGLib") != 0 && std::strcmp(module, "LibJpeg") != 0)) return false;
  g_pieceDamaged = true;
  return true;
}

bool TakePieceDamage() {
  const bool damaged = g_pieceDamaged;
  g_pieceDamaged = false;
  return damaged;
}

std::string TiffPaletteFault(TIFF* tif, uint64_t fileBytes) {
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
  if (TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
    uint16_t photometric = 0;
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_PALETTE) return {};
    // libtiff turns a map of bytes or of 32-bit numbers into 16-bit values
    // as it reads it: the file's own bytes read as another type, and the
    // pixels come out in colours the file never held.
    const std::vector<StoredEntry> entries = StoredDirectory(tif);
    const StoredEntry* map = FindStored(entries, TIFFTAG_COLORMAP);
    return map && map->type != TIFF_SHORT ? ColourMapTypeFault(map->type) : std::string();
  }
  // libtiff has taken a palette picture without its map for a grey or RGB
  // one: only the stored directory still says what it is.
  const std::vector<StoredEntry> entries = StoredDirectory(tif);
  const StoredEntry* photometric = FindStored(entries, TIFFTAG_PHOTOMETRIC);
  if (!photometric || photometric->count != 1 || photometric->value != PHOTOMETRIC_PALETTE) return {};
  const StoredEntry* map = FindStored(entries, TIFFTAG_COLORMAP);
  if (!map) return "it is a palette picture without a colour map";
  if (map->type != TIFF_SHORT) return ColourMapTypeFault(map->type);
  uint16_t bits = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  const uint64_t needed = bits >= 1 && bits <= 16 ? uint64_t(3) << bits : 0;
  if (needed == 0) return "its colour map does not read";
  if (map->count != needed)
    return "its colour map holds " + std::to_string(map->count) + (map->count == 1 ? " value" : " values") +
           " where its " + std::to_string(bits) + "-bit palette needs " + std::to_string(needed);
  const uint64_t bytes = map->count * TypeBytes(map->type);
  if (bytes > (TIFFIsBigTIFF(tif) ? 8u : 4u) && (map->value > fileBytes || bytes > fileBytes - map->value))
    return "its colour map lies past the end of the file (" + std::to_string(bytes) + " bytes at byte " +
           std::to_string(map->value) + " of " + std::to_string(fileBytes) + ")";
  return "its colour map does not read";
}

std::vector<uint16_t> TiffStoredTags(TIFF* tif) {
  std::vector<uint16_t> tags;
  for (const StoredEntry& e : StoredDirectory(tif)) tags.push_back(e.tag);
  return tags;
}

uint64_t TiffDirectoryValueBytes(TIFF* tif, uint64_t fileBytes) {
  const size_t inside = TIFFIsBigTIFF(tif) ? 8 : 4;
  const uint64_t most = std::min<uint64_t>(fileBytes, uint64_t(1) << 40);
  uint64_t bytes = 0;
  for (const StoredEntry& e : StoredDirectory(tif)) {
    if (e.tag == TIFFTAG_STRIPOFFSETS || e.tag == TIFFTAG_STRIPBYTECOUNTS || e.tag == TIFFTAG_TILEOFFSETS ||
        e.tag == TIFFTAG_TILEBYTECOUNTS)
      continue;
    const uint64_t unit = TypeBytes(e.type);
    if (unit > 0 && e.count > inside / unit) bytes += std::min(std::min(e.count, most) * unit, most);
  }
  return bytes;
}

std::string TiffPiecesFault(TIFF* tif, uint64_t fileBytes) {
  const bool tiled = TIFFIsTiled(tif) != 0;
  const char* kind = tiled ? "tiles" : "strips";
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  const std::string pixels = std::to_string(width) + "x" + std::to_string(height) + " pixels";
  if (count == 0) return "it gives no " + std::string(kind) + " for its " + pixels;
  uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, spp = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  // The file's header and the directory's table of entries are never a
  // piece's data: a piece placed on them (at byte 0, say) would be read as
  // pixels made of the header's bytes. Old-style JPEG files may place their
  // pieces by tags of their own, and are left to their decoder.
  const bool big = TIFFIsBigTIFF(tif) != 0;
  const uint64_t headerEnd = big ? 16 : 8;
  const uint64_t table = TIFFCurrentDirOffset(tif);
  uint64_t tableEnd = table;
  {
    uint8_t head[8] = {};
    const size_t countBytes = big ? 8 : 2;
    if (ReadStored(tif, table, head, countBytes))
      tableEnd = table + countBytes + std::min<uint64_t>(StoredNumber(tif, head, countBytes), 65535) * (big ? 20 : 12) +
                 (big ? 8 : 4);
  }
  // A directory with fewer places than the picture needs reads as pieces
  // of no bytes: a header whose size was changed, or a file cut short.
  uint32_t held = 0;
  uint64_t stored = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
    if (bytes == 0) continue;
    const uint64_t offset = TIFFGetStrileOffset(tif, i);
    if (offset > fileBytes || bytes > fileBytes - offset)
      return "its " + TiffPieceName(tiled, i, count) + " lies past the end of the file (" + std::to_string(bytes) +
             " bytes at byte " + std::to_string(offset) + " of " + std::to_string(fileBytes) + ")";
    if (compression != COMPRESSION_OJPEG && (offset < headerEnd || (offset < tableEnd && offset + bytes > table)))
      return "its " + TiffPieceName(tiled, i, count) + " (" + std::to_string(bytes) + " bytes at byte " +
             std::to_string(offset) + ") lies on the file's " + (offset < headerEnd ? "header" : "directory");
    ++held;
    stored += bytes;
  }
  // Old-style JPEG files may give their data's place in tags of their own
  // and no byte counts: the decoder finds it.
  if (compression == COMPRESSION_OJPEG) return {};
  if (held < count)
    return "it holds data for only " + std::to_string(held) + " of the " + std::to_string(count) + " " + kind +
           " its " + pixels + " need";
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  const uint64_t growth = MostGrowth(compression);
  if (growth == 0) return {};
  const uint64_t decoded = tiled ? TIFFTileSize64(tif) * count
                                 : TIFFVStripSize64(tif, height) * (planar == PLANARCONFIG_SEPARATE ? spp : 1u);
  if (stored >= (decoded + growth - 1) / growth) return {};
  return "its " + std::to_string(count) + " " + kind + " (" + std::to_string(stored) +
         " bytes) are far too short for the " + pixels + " its header claims";
}

bool ReadTiffPieces(TIFF* tif, uint16_t samplesPerPixel, HostImage* image, std::string* piece) {
  const uint32_t width = uint32_t(image->width), height = uint32_t(image->height);
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  const bool separate = planar == PLANARCONFIG_SEPARATE;
  const bool tiled = TIFFIsTiled(tif) != 0;
  uint32_t across = width, down = 0;
  if (tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &across);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &down);
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &down);
    down = std::min(down, height);
  }
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  const int32_t planes = PlaneCount(*image);
  const size_t bps = size_t(BytesPerSample(image->type));
  // Samples of one pixel in a piece: all of them side by side, or one.
  const size_t held = separate ? 1 : samplesPerPixel;
  const size_t lineBytes = size_t(across) * held * bps;
  const tmsize_t pieceBytes = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
  if (across == 0 || down == 0 || pieceBytes <= 0 || size_t(pieceBytes) < lineBytes * down ||
      (!separate && held < size_t(planes))) {
    *piece = std::string("the layout of its ") + (tiled ? "tiles" : "strips");
    return false;
  }
  std::vector<uint8_t> buffer;
  try {
    buffer.resize(size_t(pieceBytes));
  } catch (const std::bad_alloc&) {
    *piece = "a buffer for its pieces";
    return false;
  }
  for (int32_t s = 0; s < (separate ? planes : 1); ++s) {
    for (uint32_t top = 0; top < height; top += down) {
      const uint32_t rows = std::min(down, height - top);
      for (uint32_t left = 0; left < width; left += across) {
        const uint32_t cols = std::min(across, width - left);
        const uint32_t index =
            tiled ? TIFFComputeTile(tif, left, top, 0, uint16_t(s)) : TIFFComputeStrip(tif, top, uint16_t(s));
        // A tile decodes whole, past the picture's edge too; a strip to its
        // last row.
        const tmsize_t want = tiled ? pieceBytes : tmsize_t(lineBytes * rows);
        TakePieceDamage();
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, index, buffer.data(), want)
                                   : TIFFReadEncodedStrip(tif, index, buffer.data(), want);
        if (index >= count || got < want || TakePieceDamage()) {
          *piece = TiffPieceName(tiled, index, count);
          return false;
        }
        for (uint32_t r = 0; r < rows; ++r) {
          const uint8_t* in = buffer.data() + size_t(r) * lineBytes;
          uint8_t* out = PixelAddress(*image, int32_t(left), int32_t(top + r));
          if (separate) {
            for (uint32_t x = 0; x < cols; ++x)
              std::memcpy(out + (size_t(x) * size_t(planes) + size_t(s)) * bps, in + size_t(x) * bps, bps);
          } else if (held == size_t(planes)) {
            std::memcpy(out, in, size_t(cols) * held * bps);
          } else {
            for (uint32_t x = 0; x < cols; ++x)
              std::memcpy(out + size_t(x) * size_t(planes) * bps, in + size_t(x) * held * bps, size_t(planes) * bps);
          }
        }
      }
    }
  }
  return true;
}

}  // namespace gyhost
