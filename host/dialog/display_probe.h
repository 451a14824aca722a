// Whether anyone is at the display that DISPLAY names, asked before the
// window library is loaded: that library waits for ever on a server that
// accepts a connection and never answers, and when none is there at all it
// falls back to drawing nowhere.
#pragma once

#include <string>

namespace gyhost {

// The X server's socket (":N", "unix:N", "HOST:N", each with an optional
// ".SCREEN"): it must take a connection and answer the opening handshake
// (a refusal counts as an answer) within `timeoutMs`. False with the reason
// when it does not. A name of another form is taken as answering: the
// window library judges it.
// A server that drops a connection before it answers (one with no other
// client resets as its last client leaves, and takes none meanwhile), or
// refuses it while it is there, is asked again within the time; a first
// drop gives it twice the time again from then, as a reset can take
// seconds on a busy machine. With
// `held`, the connection the server took is handed over (-1 when there is
// none): kept open until the window library has its own, the server never
// sees its last client leave in between. Close it with CloseHeldDisplay.
bool DisplayAnswers(const char* display, int timeoutMs, std::string* why, int* held = nullptr);
// Whether DisplayAnswers asks a server of this name (else it is taken as
// answering, left to the window library).
bool DisplayAsked(const char* display);
// Closes the connection DisplayAnswers handed over, if any; -1 after.
void CloseHeldDisplay(int* held);

// The same asked of the X server at the UNIX socket file `path`: a refusal
// is asked again within the time when `serverThere` (its lock names a live
// process), else it is the answer.
bool SocketAnswers(const char* path, bool serverThere, int timeoutMs, std::string* why, int* held);

}  // namespace gyhost
