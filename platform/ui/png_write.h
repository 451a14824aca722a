// PNG files of 8-bit RGB or RGBA pixels, written without a compression
// library (stored deflate blocks, which every reader accepts).
#pragma once

#include <cstdint>
#include <string>

// `channels` 3 or 4; rows `rowBytes` apart. False (with the reason in
// `why`, when given) when the file cannot be written or the arguments make
// no picture.
//
// The file is written as every output of the program is: what `path` names
// (a link followed) is nothing yet or a plain file the user may write; a
// device, a pipe, a folder or a write-protected file is never written into.
// The picture goes into a temporary beside it, flushed, and is put in place
// in one step once whole: a failed write leaves an existing file as it was.
// The host hears of the file once it is in place (PlatformNoteFileWritten).
bool UiWritePNG(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                int32_t channels, std::string* why = nullptr);
