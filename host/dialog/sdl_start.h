// The window library's start on the X display: its hints, and the tries
// a resetting server may need.
#pragma once

#if GYRELLE_HAVE_SDL2
#include <string>

namespace gyhost {

// A server with no other client resets as its last client leaves and drops
// the connections that come meanwhile: the window library's own may fall
// into that (it then finds no driver that shows a window), and is tried
// again within the time allowed. At least once, whatever the time. Each
// start has `answerMs`, as the probe gave the server, and again while the
// server answers a question of its own: one that took the start's
// connections and says nothing to anyone since (stopped or hung after it
// answered the probe) is given up as a server that is not there, and the
// library, left half started, is not called again.
bool StartVideo(const char* display, int tryForMs, int answerMs, std::string* why, bool* broken);

}  // namespace gyhost

#endif
