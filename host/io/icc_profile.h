// Whether the colour profile a file carries is one: a profile whose header
// does not hold together would be copied into every output, where readers
// warn about it or refuse it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gyhost {

// Why `profile` cannot be a colour profile, in the user's words ("it is
// only 4 bytes long"); empty when its header holds together: long enough for
// the 128-byte header and the tag count, a length field no longer than the
// bytes there, the profile signature, and a tag table that fits.
std::string ProfileFault(const std::vector<uint8_t>& profile);

}  // namespace gyhost
