#include "host/dialog/display_guard.h"

#include <dlfcn.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <thread>

#include "host/callbacks.h"
#include "host/progress.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define GYRELLE_HAVE_XLIB 1
#endif

namespace gyhost {

namespace {

// A call that waits on the display this long is given up: far beyond any
// answer a working server gives, a large picture over a slow link included.
constexpr int kPatientMs = 5000;
// While the dialog is being closed nothing more is shown: a display that
// does not answer then is not waited on for long.
constexpr int kHurriedMs = 400;
constexpr int kWatchStepMs = 50;
// A stop is ended by the dialog well within this, however it waits.
constexpr int kStopGraceMs = 2000;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Read by the watcher thread, written by the main one.
std::atomic<int64_t> g_callSince{0};  // when the guarded call (or its last step) began; 0: none
std::atomic<int> g_fd{-1};
std::atomic<bool> g_hurry{false};
std::atomic<bool> g_lost{false};
std::atomic<bool> g_cut{false};  // the watcher cut a connection that did not answer
// The main thread's own.
sigjmp_buf g_escape;
int g_depth = 0;
std::string g_why;
std::string g_name;
bool g_quiet = false;

void NoteLoss() {
  g_lost = true;
  if (!g_why.empty()) return;
  g_why = g_cut ? "the display \"" + g_name + "\" stopped answering" : "the display \"" + g_name + "\" went away";
}

void Watch() {
  int64_t stopSeen = 0;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWatchStepMs));
    if (g_lost) return;
    // A stop that the dialog has not ended after a while is held up by a
    // call outside the guarded ones, waiting on a display that does not
    // answer: its connection is cut too, and the run ends as stopped.
    if (InterruptRequested() && stopSeen == 0) stopSeen = NowMs();
    if (stopSeen != 0 && NowMs() - stopSeen >= kStopGraceMs) {
      g_cut = true;
      ::shutdown(g_fd, SHUT_RDWR);
      return;
    }
    const int64_t since = g_callSince.load();
    if (since == 0) continue;
    // A stop asked for (Ctrl-C, SIGTERM) hurries a call already waiting.
    const bool hurry = g_hurry || InterruptRequested();
    if (NowMs() - since < (hurry ? kHurriedMs : kPatientMs)) continue;
    // The call waiting on it sees its connection end, as if the server had
    // gone, and leaves through the handler below.
    g_cut = true;
    ::shutdown(g_fd, SHUT_RDWR);
    return;
  }
}

#if GYRELLE_HAVE_XLIB
// The window library sends to windows the display may not have yet or no
// longer has (a menu just opened or closed, a window another program
// destroyed): nothing is lost then and the dialog goes on. Any other
// refused request is said once, and the dialog goes on too.
int KeepGoingOnDisplayError(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) return 0;
  static bool said = false;
  if (!said && !g_quiet) {
    said = true;
    WriteMessageLine(("gyrelle: note: the display refused a request of the dialog's window (X error " +
                      std::to_string(int(e->error_code)) + " on request " + std::to_string(int(e->request_code)) +
                      "); the dialog goes on")
                         .c_str());
  }
  return 0;
}

// Xlib ends the process when this returns: it does not return while a
// guarded call is under way, and the call ends here instead.
int LeaveOnLostConnection(Display*) {
  NoteLoss();
  if (g_depth > 0) siglongjmp(g_escape, 1);
  // A loss outside every guarded call cannot be undone by the dialog:
  // the run ends as cancelled, with the reason; a stop's own connection cut
  // ends it as a stop, with its line and nothing left behind.
  if (InterruptRequested()) EndRunStopped();
  WriteMessageLine(("gyrelle: " + g_why + ": the dialog is cancelled").c_str());
  std::_Exit(1);
}
#endif

}  // namespace

bool InstallDisplayHandlers() {
#if GYRELLE_HAVE_XLIB
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return false;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  using SetIOHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
  auto setIO = reinterpret_cast<SetIOHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  if (set) set(KeepGoingOnDisplayError);
  if (setIO) setIO(LeaveOnLostConnection);
  dlclose(xlib);
  return set && setIO;
#else
  return false;
#endif
}

bool InstallDisplayErrorHandlerFirst() {
#if GYRELLE_HAVE_XLIB
  // Left loaded: the window library opens this same library next.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return false;
  using SetHandler = XErrorHandler (*)(XErrorHandler);
  auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
  if (set) set(KeepGoingOnDisplayError);
  return set != nullptr;
#else
  return false;
#endif
}

void SetDisplayQuiet(bool quiet) { g_quiet = quiet; }

void WatchDisplay(void* xlibDisplay, const char* name) {
#if GYRELLE_HAVE_XLIB
  if (!xlibDisplay || g_fd >= 0) return;
  g_name = name ? name : "";
  g_fd = ConnectionNumber(static_cast<Display*>(xlibDisplay));
  std::thread(Watch).detach();
#else
  (void)xlibDisplay;
  (void)name;
#endif
}

bool RunGuarded(void (*call)(void* context), void* context) {
  if (g_lost) return false;
  if (g_depth > 0) {
    call(context);
    return !g_lost;
  }
  if (sigsetjmp(g_escape, 0) != 0) {
    g_depth = 0;
    g_callSince = 0;
    return false;
  }
  g_depth = 1;
  g_callSince = NowMs();
  call(context);
  g_callSince = 0;
  g_depth = 0;
  return !g_lost;
}

void DisplayStillAnswering() {
  if (g_depth > 0) g_callSince = NowMs();
}

void DisplayHurry() { g_hurry = true; }

bool DisplayLost() { return g_lost; }

const std::string& DisplayLostWhy() { return g_why; }

}  // namespace gyhost
