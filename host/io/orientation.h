// A picture stored on its side or mirrored, as cameras and phones store
// them, with a tag that says how to show it (EXIF's or TIFF's Orientation,
// 1 to 8). The host reads it as an image editor opens it: turned upright,
// so that the filter, the result and its metadata are of the picture the
// user sees.
#pragma once

#include <cstdint>
#include <string>

#include "host/host_image.h"

namespace gyhost {

// Whether the orientation swaps the stored sides (5 to 8: turned by 90°).
bool OrientationSwapsSides(int orientation);

// The picture as read, weighed before it is decoded: its sides as it will be
// shown, and `decoderBytes` grown to what turning it takes beside it (the
// turned copy, made once the decoder has let go of its own buffers).
void WeighUpright(int orientation, int64_t* width, int64_t* height, int32_t planes, int32_t bytesPerSample,
                  int64_t* decoderBytes);

// Turns and mirrors the picture as `orientation` says (1 and values out of
// range leave it as it is). Mirrors and a half turn are made in place; a
// quarter turn takes a second picture for a moment. False, the picture as
// it was, when there is not the memory for it. threads: how many may share
// the work; 0 every core.
bool TurnUpright(HostImage* image, int orientation, int32_t threads = 0);

// The note for an input read turned from `orientation`; empty for 1.
std::string OrientationNote(int orientation, int32_t width, int32_t height);

}  // namespace gyhost
