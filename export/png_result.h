// The result as one PNG picture, for programs that read no layered
// document (the desktop's image viewer): 8-bit, or 16-bit where the host's
// image has more bits per channel (a float image's values above white are
// cut). Where the host's image has transparency the picture keeps it;
// otherwise it is laid on the settings' backdrop colour, as the in-place
// result is. The file is put in place only once it is whole.
#pragma once

#include <cstdint>

struct FSRef;
struct Globals;

// Renders the result at its full size, with the progress window and its
// Cancel. 0, kUserCancelled (with *cancelled 1), kCanvasRefused, the
// renderer's refusal, or the write's failure; nothing is left behind then.
int16_t ReallyWritePNGFile(Globals* globals, const FSRef* file, uint8_t* cancelled);
