// The dialog's real window talks to an X server that may go away (killed,
// its connection cut) or stop answering (stopped, hung) at any call. Xlib's
// own answer to a lost connection is to end the process from inside the
// call, and to a server that never answers to wait for ever. This keeps
// every call of the window library that may reach the display under a
// guard instead: a lost connection ends the call at once, a call that waits
// longer than a bounded time (counted only while the dialog is given the
// processor, display_wait.h) on a server that is silent to a connection of
// its own too has its connection cut (which ends it the same way), and from
// then on the window library is not called again; the dialog is cancelled
// as if its Cancel had been pressed.
#pragma once

#include <string>

namespace gyhost {

// Starts the watch over the window library's calls (once; on the main
// thread, before the library's first call). From then on a stop (SIGINT,
// SIGTERM, SIGHUP) that finds the main thread held in a guarded call for a
// fifth of a second is handed back to the main thread as a second stop, so
// that the signal path ends the run there (its temporaries removed, its one
// line said, the stop's status), whatever the library waits for: a window
// manager that never shows a window, a server that took a connection and
// never answers. Calls that end by themselves end first.
void StartDisplayWatch();

// Puts the handlers of the X library the window library loaded in place of
// Xlib's (which print its lines and end the process): an error about a
// request is said once, in our words, and the dialog goes on; a lost
// connection ends the guarded call. False when no X library is loaded.
bool InstallDisplayHandlers();
// The same handlers, put in place before the window library opens its
// display (the X library is loaded for it): that library puts back, as it
// closes its connections at exit, the handler it found at its start, and an
// error still on its way then (a window already gone) must not meet
// Xlib's, which ends a finished run as a failed one; and a connection of the
// start cut for its silence ends the start, not the process. False when the
// X library cannot be loaded.
bool InstallDisplayErrorHandlerFirst();
// Notes the dialog goes on after are not said under --quiet.
void SetDisplayQuiet(bool quiet);
// The connection to watch, once a window shows it (an Xlib Display*).
void WatchDisplay(void* xlibDisplay, const char* name);

// Runs `call` under the guard: false when the display was lost before or
// during it (what `call` left undone stays undone). Guards nest: a lost
// display ends the outermost.
bool RunGuarded(void (*call)(void* context), void* context);
template <class F>
bool Guarded(F&& call) {
  return RunGuarded([](void* f) { (*static_cast<F*>(f))(); }, &call);
}
// The window library's start (`call`, which opens the library's own
// connections to the display) under the guard: when it has not ended within
// `answerMs` and the server `display` names is silent to a question of its
// own too (the probe's, with the probe's time), the connections it opened to
// an X server are cut, as the probe gives up a silent server, which ends the
// start as if no server were there; a server that answers the question is
// only slow, and the start has `answerMs` again. False when the start was given up so (`*silent`) or the display was
// lost in it: the library must not be called again, not even to close.
bool RunGuardedStart(void (*call)(void* context), void* context, const char* display, int answerMs, bool* silent);
template <class F>
bool GuardedStart(const char* display, int answerMs, bool* silent, F&& call) {
  return RunGuardedStart([](void* f) { (*static_cast<F*>(f))(); }, &call, display, answerMs, silent);
}
// A guarded call that waits in steps (the front end's input wait) says it
// is still alive before each step; the bounded time runs from there.
void DisplayStillAnswering();
// The guarded call under way waits for the window manager to show a window,
// which it may put off as long as the person likes (a tiling desktop shows
// a window once its workspace is looked at): it is not given up for its
// length, only when the server itself stops answering (asked on a
// connection of its own) or a stop comes. Reset when the call ends.
void DisplayAwaitsManager(bool awaiting);
// The dialog is being closed (a stop was asked for, a window went): a call
// that waits on the display is then given up sooner.
void DisplayHurry();

// The display is lost for good: nothing may call the window library again.
bool DisplayLost();
// Why, in the user's words ("the X server of display :1 ended"); empty
// while the display is there.
const std::string& DisplayLostWhy();

}  // namespace gyhost
