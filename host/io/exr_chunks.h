// Whether an OpenEXR file's chunks of pixels can hold the picture its header
// claims: checked from the chunk table and each chunk's own size before the
// picture is allocated, so that a small file cannot make the reader touch
// gigabytes before it finds the data missing.
#pragma once

#include <ImfCompression.h>

#include <cstdint>
#include <string>

namespace gyhost {

// How many times its stored size a chunk of pixels may grow when decoded,
// at most, under `compression`.
uint64_t ExrMostGrowth(Imf::Compression compression);

// Why the chunks of the first part of the file at `path` (of `fileBytes`)
// cannot hold its picture, in the user's words; empty when they can: every
// chunk its data window needs is listed, lies inside the file, and is
// large enough for what it decodes to at its compression's best ratio.
std::string ExrChunksFault(const std::string& path, uint64_t fileBytes);

}  // namespace gyhost
