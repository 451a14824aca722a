// The pieces a TIFF file's picture is stored in, strips or tiles: whether
// the places its directory gives them can hold the picture its header
// claims, checked before anything of that size is allocated, and reading
// them one at a time where the file's layout asks for it (tiles, and
// samples stored plane by plane), every damaged piece refusing the file;
// and whether a palette picture's colour map is there to read it with.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_image.h"

namespace gyhost {

// Why the strips or tiles of `tif`'s current directory cannot hold the
// picture it claims, in the user's words ("its tile 3 of 8 lies past the end
// of the file ..."); empty when they can: every piece the picture needs has
// bytes, all inside a file of `fileBytes`, and together enough of them for
// its pixels at the best ratio its compression reaches.
std::string TiffPiecesFault(TIFF* tif, uint64_t fileBytes);

// The tags of `tif`'s current directory as the file stores them, those
// libtiff does not know too.
std::vector<uint16_t> TiffStoredTags(TIFF* tif);

// The bytes of the values `tif`'s current directory stores outside its own
// table (the places of its pieces left out): what libtiff holds of them
// for every handle open on the file, its metadata above all. An entry
// weighs what a file of `fileBytes` can hold of it at most, whatever count
// it claims: libtiff reads no value past the file's end.
uint64_t TiffDirectoryValueBytes(TIFF* tif, uint64_t fileBytes);

// Why the palette picture `tif`'s current directory stores has no colour map
// ("its colour map holds 48 values where its 8-bit palette needs 768"), or
// one stored as another type than 16-bit values; empty when it is not a
// palette picture or its map reads. libtiff ignores a map it cannot read and
// takes the picture for a grey one of its indices, and reads a map of
// another type as if its values were colours.
std::string TiffPaletteFault(TIFF* tif, uint64_t fileBytes);

// libtiff's JPEG decoders report coded data they cannot make sense of
// ("Premature end of JPEG file", "Corrupt JPEG data: ...") as warnings and
// go on, filling in what was lost: the picture comes out wrong while the
// read succeeds. The warning handler hands every warning's module here;
// true when it is such a report, kept on this thread as damage of the piece
// being decoded.
bool KeepPieceDamage(const char* module);
// Whether damage was kept on this thread since the last call.
bool TakePieceDamage();

// A piece as the user is told of it: "strip 3 of 16", "tile 3 of 8".
std::string TiffPieceName(bool tiled, uint32_t index, uint32_t count);

// Reads a tiled file, or one whose samples are stored plane by plane, one
// piece at a time into `image`, already sized; its planes are the file's
// first samples of `samplesPerPixel`. False at the first piece that does
// not decode whole or whose data were reported damaged, with *piece naming
// it ("tile 3 of 8").
bool ReadTiffPieces(TIFF* tif, uint16_t samplesPerPixel, HostImage* image, std::string* piece);

}  // namespace gyhost
