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
bool DisplayAnswers(const char* display, int timeoutMs, std::string* why);

}  // namespace gyhost
