#include "host/io/icc_profile.h"

#include <cstring>

namespace gyhost {

namespace {

// A profile's header is 128 bytes; the tag count follows it, then 12 bytes
// for each tag.
constexpr size_t kHeaderBytes = 128;
constexpr size_t kLeastBytes = kHeaderBytes + 4;
constexpr size_t kTagEntryBytes = 12;
constexpr size_t kSignatureAt = 36;

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

std::string ProfileFault(const std::vector<uint8_t>& profile) {
  const size_t held = profile.size();
  if (held < kLeastBytes) return "it is only " + std::to_string(held) + " bytes long";
  // A length field shorter than the bytes there is kept: the bytes past it
  // are padding that readers skip.
  const uint32_t claimed = BigEndian32(profile.data());
  if (claimed > held)
    return "its header gives its length as " + std::to_string(claimed) + " bytes, but it holds " +
           std::to_string(held);
  if (claimed < kLeastBytes) return "its header gives its length as only " + std::to_string(claimed) + " bytes";
  if (std::memcmp(profile.data() + kSignatureAt, "acsp", 4) != 0) return "it lacks the profile signature";
  const uint32_t tags = BigEndian32(profile.data() + kHeaderBytes);
  if (tags > (claimed - kLeastBytes) / kTagEntryBytes)
    return "its table of " + std::to_string(tags) + " tags runs past its end";
  return {};
}

}  // namespace gyhost
