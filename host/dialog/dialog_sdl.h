// The real-window front end of the plug-in's dialog: one SDL window per
// window of the plug-in's UI layer, its canvas as the texture, SDL's mouse,
// keyboard and text events turned into the layer's input.
#pragma once

#include <string>

namespace gyhost {

// A const UiFrontEnd* for the plug-in, or null (with the reason) when the
// display cannot be opened, only a driver that shows no window starts, or
// gyrelle was built without SDL2. Stays valid until the process ends.
// Windows live in the plug-in's UI layer alone: the front end tells it where
// a window went and how large the screen is through the front end record,
// and keeps no window list of the layer's.
// Under `quiet` it says nothing of the windows it opens. `display` names the
// display in what it says. A connection the display's server drops before
// it answers is tried again for up to `tryForMs` (once at least); one it
// takes and does not answer within `answerMs`, while the server is silent
// to a question of its own as well, is given up, as the display probe gives
// up a silent server. A stop while the window library waits on
// the display, there or later, ends the run within half a second
// (display_guard.h).
const void* StartSdlFrontEnd(bool quiet, const char* display, int tryForMs, int answerMs, std::string* why);
// Windows opened on the display so far.
int SdlWindowsOpened();
// The dialog was closed from outside (a window of it destroyed by another
// program, its display gone or silent): the export it started stops as
// its Cancel would stop it.
bool SdlDialogClosedFromOutside();

}  // namespace gyhost
