#include "host/io/icc_profile.h"

#include <lcms2.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>

namespace gyhost {

namespace {

// A profile's header is 128 bytes; the tag count follows it, then 12 bytes
// for each tag.
constexpr size_t kHeaderBytes = 128;
constexpr size_t kLeastBytes = kHeaderBytes + 4;
constexpr size_t kTagEntryBytes = 12;
constexpr size_t kSignatureAt = 36;
// A tag's data starts with its type's signature and four reserved bytes.
constexpr uint32_t kLeastTagBytes = 8;

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// A signature as the profile spells it ("desc"), or in hex where it is not
// text.
std::string SignatureName(uint32_t sig) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((sig >> shift) & 0xff);
    if (c < 0x20 || c > 0x7e) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08x", sig);
      return hex;
    }
    s += c;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return "'" + s + "'";
}

// The header's fields and the tag table, which the colour library reads
// leniently: a tag outside the profile is skipped and a repeated one shadows
// the other, where other programs refuse the profile.
std::string TableFault(const std::vector<uint8_t>& profile, uint32_t claimed) {
  const uint32_t tags = BigEndian32(profile.data() + kHeaderBytes);
  if (tags == 0) return "it has no tags";
  const uint64_t tableEnd = kLeastBytes + uint64_t(tags) * kTagEntryBytes;
  std::set<uint32_t> seen;
  for (uint32_t i = 0; i < tags; ++i) {
    const uint8_t* entry = profile.data() + kLeastBytes + size_t(i) * kTagEntryBytes;
    const uint32_t sig = BigEndian32(entry), offset = BigEndian32(entry + 4), size = BigEndian32(entry + 8);
    if (offset < tableEnd || offset > claimed || size > claimed - offset)
      return "its tag " + SignatureName(sig) + " lies outside it (" + std::to_string(size) + " bytes at byte " +
             std::to_string(offset) + " of " + std::to_string(claimed) + ")";
    if (size < kLeastTagBytes) return "its tag " + SignatureName(sig) + " is only " + std::to_string(size) + " bytes long";
    if (!seen.insert(sig).second) return "it lists its tag " + SignatureName(sig) + " twice";
  }
  return {};
}

// What the colour library said last about the profile it reads, and
// first: a failed transform ends with a word that says only that it failed.
struct LibraryWord {
  uint32_t code = 0;
  std::string text;
  std::string first;
};

void OnLibraryError(cmsContext context, cmsUInt32Number code, const char* text) {
  auto* word = static_cast<LibraryWord*>(cmsGetContextUserData(context));
  if (!word) return;
  word->code = code;
  word->text = text ? text : "";
  if (word->first.empty()) word->first = word->text;
}

struct LibraryProfile {
  LibraryWord word;
  cmsContext context = nullptr;
  cmsHPROFILE profile = nullptr;
  ~LibraryProfile() {
    if (profile) cmsCloseProfile(profile);
    if (context) cmsDeleteContext(context);
  }
};

// The tags a transform from a profile without tables reads: the colorants
// and curves of RGB, the curve of grey; those it lacks, as their names
// ("'rTRC', 'gTRC'"), empty when it lacks none or has tables.
std::string MissingShaperTags(cmsHPROFILE profile) {
  for (cmsTagSignature table : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigDToB0Tag, cmsSigDToB1Tag,
                                cmsSigDToB2Tag}) {
    if (cmsIsTag(profile, table)) return {};
  }
  static const cmsTagSignature rgb[] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag,
                                        cmsSigRedTRCTag,      cmsSigGreenTRCTag,      cmsSigBlueTRCTag};
  static const cmsTagSignature grey[] = {cmsSigGrayTRCTag};
  const bool isGrey = cmsGetColorSpace(profile) == cmsSigGrayData;
  const cmsTagSignature* needed = isGrey ? grey : rgb;
  std::string missing;
  for (size_t i = 0; i < (isGrey ? std::size(grey) : std::size(rgb)); ++i) {
    if (cmsIsTag(profile, needed[i])) continue;
    missing += (missing.empty() ? "" : ", ") + SignatureName(uint32_t(needed[i]));
  }
  return missing;
}

// Whether the colour library builds a transform from the picture's
// colours, under the profile's own rendering intent, to sRGB: what a reader
// that manages colour does with it. A profile that opens and whose tags read
// may still lack what a transform needs, or name an intent there is none
// of; readers then fail on the picture or drop the profile.
std::string TransformFault(LibraryProfile* lib) {
  lib->word = LibraryWord{};
  cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(lib->context);
  if (!srgb) return {};
  // Only whether the link is made counts: the transform is not optimised
  // for use.
  const cmsHTRANSFORM transform =
      cmsCreateTransformTHR(lib->context, lib->profile, cmsFormatterForColorspaceOfProfile(lib->profile, 2, FALSE),
                            srgb, TYPE_RGB_16, cmsGetHeaderRenderingIntent(lib->profile),
                            cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
  cmsCloseProfile(srgb);
  if (transform) {
    cmsDeleteTransform(transform);
    return {};
  }
  const std::string missing = MissingShaperTags(lib->profile);
  if (!missing.empty()) return "it lacks the tags a colour transform needs: " + missing;
  return "no colour transform can be built from it" + (lib->word.first.empty() ? "" : " (" + lib->word.first + ")");
}

bool PictureClass(cmsProfileClassSignature c) {
  return c == cmsSigInputClass || c == cmsSigDisplayClass || c == cmsSigOutputClass || c == cmsSigColorSpaceClass;
}

const char* SpaceName(cmsColorSpaceSignature space) {
  switch (space) {
    case cmsSigRgbData: return "RGB";
    case cmsSigGrayData: return "grey";
    case cmsSigCmykData: return "CMYK";
    case cmsSigLabData: return "Lab";
    case cmsSigXYZData: return "XYZ";
    case cmsSigYCbCrData: return "YCbCr";
    default: return nullptr;
  }
}

// What the colour library finds: the profile opens, describes a picture's
// colours in the picture's space, and every tag it knows reads whole.
std::string LibraryFault(const std::vector<uint8_t>& profile, uint32_t claimed, int32_t colorPlanes) {
  LibraryProfile lib;
  // A context of its own: the library's messages come here, not to stderr,
  // and nothing of the process's is changed.
  lib.context = cmsCreateContext(nullptr, &lib.word);
  if (!lib.context) return {};
  cmsSetLogErrorHandlerTHR(lib.context, OnLibraryError);
  lib.profile = cmsOpenProfileFromMemTHR(lib.context, profile.data(), claimed);
  if (!lib.profile)
    return "it does not open as a colour profile" + (lib.word.text.empty() ? "" : " (" + lib.word.text + ")");
  const cmsProfileClassSignature kind = cmsGetDeviceClass(lib.profile);
  if (!PictureClass(kind)) return "its class " + SignatureName(uint32_t(kind)) + " is not one of a picture's";
  const cmsColorSpaceSignature pcs = cmsGetPCS(lib.profile);
  if (pcs != cmsSigXYZData && pcs != cmsSigLabData)
    return "its connection space " + SignatureName(uint32_t(pcs)) + " is neither XYZ nor Lab";
  const cmsColorSpaceSignature space = cmsGetColorSpace(lib.profile);
  const cmsColorSpaceSignature fits = colorPlanes == 1 ? cmsSigGrayData : cmsSigRgbData;
  if (colorPlanes > 0 && space != fits) {
    const char* name = SpaceName(space);
    return "its colour space is " + (name ? std::string(name) : SignatureName(uint32_t(space))) +
           ", but the picture is " + SpaceName(fits);
  }
  const cmsInt32Number count = cmsGetTagCount(lib.profile);
  for (cmsInt32Number i = 0; i < count; ++i) {
    const cmsTagSignature sig = cmsGetTagSignature(lib.profile, cmsUInt32Number(i));
    lib.word = LibraryWord{};
    if (cmsReadTag(lib.profile, sig)) continue;
    // A tag the library does not know is kept: profiles carry private tags,
    // in types of their own.
    if (lib.word.code == cmsERROR_UNKNOWN_EXTENSION) continue;
    // A tag it knows fails silently where its data are not in a type the
    // tag takes.
    uint8_t type[4] = {};
    const bool typed = cmsReadRawTag(lib.profile, sig, type, sizeof type) == sizeof type;
    return "its tag " + SignatureName(uint32_t(sig)) + " is damaged (" +
           (!lib.word.text.empty() ? lib.word.text
            : typed                ? "its data are not of a type it takes: " + SignatureName(BigEndian32(type))
                                   : "it does not read") +
           ")";
  }
  return TransformFault(&lib);
}

}  // namespace

std::string ProfileFault(const std::vector<uint8_t>& profile, int32_t colorPlanes) {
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
  std::string fault = TableFault(profile, claimed);
  if (fault.empty()) fault = LibraryFault(profile, claimed, colorPlanes);
  return fault;
}

}  // namespace gyhost
