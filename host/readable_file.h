// Whether a file a run is to read (INPUT, --descriptor, --load, --mask,
// --dialog-script) can be opened at all, found before any work, so that
// every such file that cannot be read stops the run the same way.
#pragma once

#include <string>

namespace gyhost {

// Empty when `path` names something that may be opened for reading (a
// plain file, a pipe, a device); else why not, in words: "there is no such
// file", "it is a folder", "permission denied".
std::string UnreadableReason(const std::string& path);

}  // namespace gyhost
