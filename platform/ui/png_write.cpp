#include "platform/ui/png_write.h"

#include <cstring>
#include <vector>

#include "platform/config.h"
#include "platform/file_replace.h"
#include "platform/png_bytes.h"

namespace {

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

bool UiWritePNG(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                int32_t channels, std::string* why) {
  if (!path || !*path) return Fail(why, "no file name");
  const std::vector<uint8_t> file = EncodePNG(pixels, width, height, rowBytes, channels);
  if (file.empty()) return Fail(why, "the picture is empty");
  // By the rule every written file keeps: before the work, and again at the
  // last moment, just before the rename.
  if (std::string refused; !WriteTargetAllowed(path, &refused)) return Fail(why, refused);
  const int e = ReplaceFileWith(path, file.data(), file.size());
  if (e == 0) {
    // Named once, now that it is in place, as every file the run writes.
    PlatformNoteFileWritten(path);
    return true;
  }
  // A target that broke the rule by the end is told to the host as the
  // same refusal as before the work, as an export's or OUTPUT's is.
  if (e == kPlaceRefused) PlatformNoteWriteRefusal();
  if (e == kPlaceRefused) return Fail(why, LastPlaceRefusal());
  if (e == kPlaceStopped) return Fail(why, "cancelled");
  const std::string target = ResolveWriteTarget(path);
  return Fail(why, "cannot write " + target + ": " + std::strerror(e));
}
