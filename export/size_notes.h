// The sizes an export takes as typed, and the note that names one it puts
// into range: a side of 2 to 30000 pixels, a cube face of at least 2, a
// brick sphere of 3 to 150 layers. The command line's --save and the
// dialog's export sheets put a size into range alike and say so in the same
// words. Plain functions of names and numbers: the host shares this file.
//
// An export is named as --save names it (`kind`: psd, faces, obj, polymap,
// cubemap, ldraw, brickstats) and its size by the option that carries it
// (`option`: width, height, size, face, layers).
#pragma once

#include <cstdint>
#include <string>

// The size the export makes of `typed`.
int64_t ExportSizeUsed(const std::string& kind, const std::string& option, int64_t typed);

// Empty when `typed` is made as it is; else what becomes of it, as in
// "width=40000 is above 30000; the document is 30000 pixels wide".
std::string ExportSizeNote(const std::string& kind, const std::string& option, int64_t typed);
