// Changes to an EXIF block (the TIFF-structured bytes, as JPEG and PNG carry
// them) made where they stand: a result is a new picture, and what the
// input's EXIF says of the input's raster (its orientation, its sizes, its
// thumbnail, the program that wrote it) would mislead every viewer of the
// result. Every other entry keeps its bytes and its place, so that values
// that point into the block (a maker note's own offsets) still hold.
// The block is the input's: every offset in it is checked before it is
// followed or written through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gyhost {

// IFD0's Orientation (1..8); 0 when the block has none or one out of range.
int ExifOrientation(const std::vector<uint8_t>& block);
// IFD0's ImageDescription up to its first NUL, its first `most` bytes at
// most; empty when it has none.
std::string ExifDescription(const std::vector<uint8_t>& block, size_t most);
// Whether the block holds a second IFD (the picture's thumbnail).
bool ExifHasThumbnail(const std::vector<uint8_t>& block);

struct ExifEdits {
  bool upright = false;          // Orientation, where present, says 1
  bool dropThumbnail = false;    // IFD1 and the picture it points to are left out
  bool dropDescription = false;  // IFD0's ImageDescription is left out
  int32_t width = 0, height = 0; // the pixel sizes (IFD0's and the EXIF IFD's) say these; 0: as they are
  std::string software;          // IFD0's Software says this (added where missing); empty: as it is
};

// Applies `edits`; false, the block left as it was, when it is not one
// that can be walked (not a TIFF structure, or IFD0 out of its bounds).
// Entries that are damaged are left as they are.
bool EditExif(std::vector<uint8_t>* block, const ExifEdits& edits);

}  // namespace gyhost
