// Whether the colour profile a file carries is one: a profile whose header
// does not hold together, or that no colour transform can be built from,
// would be copied into every output, where readers warn about it, refuse it
// or fail on the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gyhost {

// Why `profile` cannot be the colour profile of a picture of `colorPlanes`
// colour planes (3 RGB, 1 grey; 0 either), in the user's words ("it is only
// 4 bytes long"); empty when it holds together: long enough for the 128-byte
// header and the tag count, a length field no longer than the bytes there,
// the profile signature, a table of tags each inside the profile and listed
// once, and what the colour library reads of it: a picture's class, an XYZ
// or Lab connection space, the picture's colour space, every tag it knows
// whole, and a transform it builds from the picture's colours, under the
// profile's rendering intent, to sRGB.
std::string ProfileFault(const std::vector<uint8_t>& profile, int32_t colorPlanes);

}  // namespace gyhost
