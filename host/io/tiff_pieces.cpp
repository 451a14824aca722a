#include "host/io/tiff_pieces.h"

#include <algorithm>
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

std::string PieceName(bool tiled, uint32_t index, uint32_t count) {
  return std::string(tiled ? "tile " : "strip ") + std::to_string(index + 1) + " of " + std::to_string(count);
}

}  // namespace

std::string TiffPiecesFault(TIFF* tif, uint64_t fileBytes) {
  const bool tiled = TIFFIsTiled(tif) != 0;
  const char* kind = tiled ? "tiles" : "strips";
  const uint32_t count = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  uint32_t width = 0, height = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
  const std::string pixels = std::to_string(width) + "x" + std::to_string(height) + " pixels";
  if (count == 0) return "it gives no " + std::string(kind) + " for its " + pixels;
  // A directory with fewer places than the picture needs reads as pieces
  // of no bytes: a header whose size was changed, or a file cut short.
  uint32_t held = 0;
  uint64_t stored = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t bytes = TIFFGetStrileByteCount(tif, i);
    if (bytes == 0) continue;
    const uint64_t offset = TIFFGetStrileOffset(tif, i);
    if (offset > fileBytes || bytes > fileBytes - offset)
      return "its " + PieceName(tiled, i, count) + " lies past the end of the file (" + std::to_string(bytes) +
             " bytes at byte " + std::to_string(offset) + " of " + std::to_string(fileBytes) + ")";
    ++held;
    stored += bytes;
  }
  uint16_t compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG, spp = 1;
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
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
        const tmsize_t got = tiled ? TIFFReadEncodedTile(tif, index, buffer.data(), want)
                                   : TIFFReadEncodedStrip(tif, index, buffer.data(), want);
        if (index >= count || got < want) {
          *piece = PieceName(tiled, index, count);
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
