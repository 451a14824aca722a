// What an input image holds that the filter takes otherwise than stored, for
// a note before the run.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_image.h"

namespace gyhost {

// Float samples, in every plane, that are not finite numbers (not a number,
// or infinite); 0 for 8- and 16-bit images.
uint64_t CountNonFiniteSamples(const HostImage& image);

// The note for an image with such samples (what the filter reads in their
// place); empty when it has none.
std::string NonFiniteSamplesNote(const HostImage& image);

}  // namespace gyhost
