// What an input image holds that the run takes otherwise than stored: the
// input is settled once it is read, and a note for each such thing says so
// before the run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_image.h"

namespace gyhost {

// Float samples, in every plane, that are not finite numbers: +infinity, and
// the others (not a number, -infinity). All 0 for 8- and 16-bit images.
struct NonFiniteCounts {
  uint64_t positiveInfinities = 0;
  uint64_t others = 0;
};

// Reads every +infinity of a float image as the brightest finite sample of
// its plane in the image (0 when the plane has none), so that one such
// sample cannot stand for a spike the filter's taps ring around; NaN and
// -infinity stay for the filter, which reads them as 0. threads: how many
// may share the passes; 0 every core. Returns what the image held.
NonFiniteCounts SettleNonFiniteSamples(HostImage* image, int32_t threads = 0);

// The note for an image that held such samples; empty when it held none.
std::string NonFiniteSamplesNote(const NonFiniteCounts& counts);

// Drops a colour profile that is not one of a picture of `colorPlanes`
// colour planes (see ProfileFault); the note saying so, empty when the
// profile is kept or there is none.
std::string DropInvalidProfile(ImageMetadata* meta, int32_t colorPlanes);

// What wrote a description that is a program's record of a picture's
// raster (tifffile's shape, ImageJ's header, OME-XML), in words for a note,
// which says nothing true of a result; null for any other description.
const char* RasterRecordKind(const std::string& description);

// Drops IFD0's description from the EXIF when it is such a record; the
// note saying so, empty when it is kept or there is none.
std::string DropRasterDescription(ImageMetadata* meta);

// An input just read, settled as above, and the note of a picture read
// turned as its orientation tag says; its notes, in order.
std::vector<std::string> SettleInput(HostImage* image, int32_t threads = 0);

}  // namespace gyhost
