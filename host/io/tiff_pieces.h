// The pieces a TIFF file's picture is stored in, strips or tiles: whether
// the places its directory gives them can hold the picture its header
// claims, checked before anything of that size is allocated, and reading
// them one at a time where the file's layout asks for it (tiles, and
// samples stored plane by plane), every damaged piece refusing the file.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>

#include "host/host_image.h"

namespace gyhost {

// Why the strips or tiles of `tif`'s current directory cannot hold the
// picture it claims, in the user's words ("its tile 3 of 8 lies past the end
// of the file ..."); empty when they can: every piece the picture needs has
// bytes, all inside a file of `fileBytes`, and together enough of them for
// its pixels at the best ratio its compression reaches.
std::string TiffPiecesFault(TIFF* tif, uint64_t fileBytes);

// Reads a tiled file, or one whose samples are stored plane by plane, one
// piece at a time into `image`, already sized; its planes are the file's
// first samples of `samplesPerPixel`. False at the first piece that does
// not decode whole, with *piece naming it ("tile 3 of 8").
bool ReadTiffPieces(TIFF* tif, uint16_t samplesPerPixel, HostImage* image, std::string* piece);

}  // namespace gyhost
