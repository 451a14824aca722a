// EXIF and GPS in TIFF files. Elsewhere they travel as one TIFF-structured
// block (as JPEG carries it: IFD0 with pointers to the EXIF and GPS IFDs);
// in a TIFF they are IFDs of the file itself, which libtiff writes only
// field by field. So the IFDs are copied entry by entry: read out of a TIFF
// input into a block, and appended to a TIFF output after libtiff closed it,
// with the main IFD's pointer entries set to them.
#pragma once

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gyhost {

// Before the image is written: the descriptive text of the block's IFD0
// (artist, copyright, make, model, software, computer, description, date)
// as the file's own tags, and zero pointers to the EXIF and GPS IFDs to be
// filled in. False when libtiff could not store one (it had not the memory).
bool SetTiffExifFields(TIFF* tif, const std::vector<uint8_t>& exif);
// After the file is closed: appends the block's EXIF and GPS IFDs and points
// the main IFD at them. False with a message when the file cannot be changed.
bool AppendTiffExif(const std::string& path, const std::vector<uint8_t>& exif, std::string* error);
// The EXIF and GPS IFDs of an open TIFF (and its descriptive text), as a
// block; empty when it has none of them.
// `leftOut`: the entries whose values could not be taken (a type unknown
// here, a value past the end of the file, or values shared by entries past
// what the file holds, as only a damaged or crafted file has).
std::vector<uint8_t> ReadTiffExif(TIFF* tif, const std::string& path, uint32_t* leftOut = nullptr);
// The entries of `exif` a TIFF file leaves out, as above within the block.
uint32_t TiffExifEntriesLeftOut(const std::vector<uint8_t>& exif);
// The words for `entries` left out of `where` ("the input", "the TIFF
// file"); empty for none.
std::string ExifEntriesLeftOutNote(uint32_t entries, const std::string& where);

}  // namespace gyhost
