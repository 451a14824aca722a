// JPEG files through libjpeg: 8-bit grey or RGB (other colour spaces are refused).
#pragma once

#include <cstdio>
#include <string>

#include "host/host_image.h"
#include "host/io/row_gate.h"

namespace gyhost {

bool ReadJpeg(std::FILE* file, HostImage* image, std::string* error);
// Deeper images are written as 8 bits; alpha is dropped (JPEG has none).
bool WriteJpeg(std::FILE* file, const HostImage& image, std::string* error);
// What of `meta` a JPEG file cannot carry, for a note ("the XMP (10485760
// bytes) left out of the JPEG file ..."); empty when it carries all of it. A segment
// holds at most 64 KiB: larger EXIF and XMP are left out of the file, as is
// a profile longer than the 255 segments it may be numbered over.
std::string JpegMetadataLeftOut(const ImageMetadata& meta);
// Whether a JPEG file carries an XMP packet of `bytes`: one segment holds
// it, or there is none.
bool JpegHoldsXmp(size_t bytes);
// As WritePng's gated form.
bool WriteJpeg(std::FILE* file, const HostImage& image, const ImageMetadata& meta, const RowGate& gate,
               std::string* error);

}  // namespace gyhost
