#include "host/dialog/display_guard.h"

#include <dirent.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/callbacks.h"
#include "host/dialog/display_probe.h"
#include "host/dialog/display_wait.h"
#include "host/progress.h"

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define GYRELLE_HAVE_XLIB 1
#endif

// A sanitized program's leak check is told what a call the display was
// lost in keeps (cmake/leak_suppressions.cpp); other programs have no such
// calls.
extern "C" __attribute__((weak)) void gyrelle_leaks_call_begins();
extern "C" __attribute__((weak)) void gyrelle_leaks_call_ends(int lost);

namespace gyhost {

namespace {

// A call that waits on the display this long, counted while the dialog is
// given the processor (display_wait.h), has the server asked on a
// connection of its own, and is given up when that is silent too: far
// beyond any answer a working server gives, a large picture over a slow
// link included.
constexpr int kPatientMs = 5000;
// While the dialog is being closed nothing more is shown: a display that
// does not answer then is not waited on for long.
constexpr int kHurriedMs = 400;
constexpr int kWatchStepMs = 20;
// A stop is ended by the dialog well within this, however it waits.
constexpr int kStopGraceMs = 2000;
// A guarded call that ends by itself hears a stop within a few steps of its
// wait (the input wait looks every 50 ms): one that has held the main
// thread this long past the stop waits inside the window library for what
// may never come, and the stop is handed back to the main thread.
constexpr int kStopHeardMs = 200;
// How long a server asked whether it still answers has, as the probe gives
// it before the dialog opens.
constexpr int kAskMs = 2000;
// The sockets open before the library's start: the connections it opens
// are the others.
constexpr int kMostSocketsBefore = 256;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Read by the watcher thread, written by the main one.
std::atomic<int64_t> g_callSince{0};    // when the guarded call (or its last step) began; 0: none
std::atomic<int64_t> g_inCallSince{0};  // when the guarded call began, its steps aside; 0: none
std::atomic<bool> g_awaitingManager{false};
// The start's connections are cut at this time; 0: no start under way, -1:
// they were cut.
std::atomic<int64_t> g_startDeadline{0};
std::atomic<int> g_startAnswerMs{0};
std::atomic<int> g_fd{-1};
std::atomic<bool> g_hurry{false};
std::atomic<bool> g_lost{false};
std::atomic<bool> g_cut{false};  // the watcher cut a connection that did not answer
std::atomic<bool> g_watching{false};
pthread_t g_mainThread;
int g_mainThreadId = 0;
// Written by the main thread before a start's deadline is set, read by the
// watcher once it has passed.
ino_t g_socketsBefore[kMostSocketsBefore];
int g_socketsBeforeCount = 0;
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

void Cut() {
  g_cut = true;
  ::shutdown(g_fd, SHUT_RDWR);
}

// Calls `each` with every open socket's descriptor and inode.
template <class F>
void ForEachSocket(F&& each) {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const int fd = std::atoi(entry->d_name);
    struct stat st;
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || fd == ::dirfd(dir) || ::fstat(fd, &st) != 0 ||
        !S_ISSOCK(st.st_mode))
      continue;
    each(fd, st.st_ino);
  }
  ::closedir(dir);
}

// A connection to an X server: its peer is the socket of one (a UNIX socket
// in /tmp/.X11-unix, named or abstract) or an X server's TCP port.
bool ToXServer(int fd) {
  sockaddr_storage peer{};
  socklen_t size = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
  if (peer.ss_family == AF_UNIX) {
    const auto* un = reinterpret_cast<const sockaddr_un*>(&peer);
    const size_t length = size > offsetof(sockaddr_un, sun_path) ? size - offsetof(sockaddr_un, sun_path) : 0;
    const std::string path(un->sun_path, std::min(length, sizeof un->sun_path));
    return path.find("/.X11-unix/X") != std::string::npos;
  }
  int port = -1;
  if (peer.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
  if (peer.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
  return port >= 6000 && port < 6000 + 256;
}

// The connections the start opened to a server that has not answered in
// time: each is cut, and the call waiting on it ends.
void CutStartConnections() {
  ForEachSocket([](int fd, ino_t inode) {
    if (std::find(g_socketsBefore, g_socketsBefore + g_socketsBeforeCount, inode) !=
        g_socketsBefore + g_socketsBeforeCount)
      return;
    if (ToXServer(fd)) ::shutdown(fd, SHUT_RDWR);
  });
}

// Whether the server still answers, asked on a connection of its own while
// a window waits for its window manager: 0 not asked, 1 asking, 2 it
// answered, 3 it did not.
// An answer comes for the wait that asked (`g_askedFor`) or not at all.
std::atomic<int> g_asked{0};
std::atomic<int> g_askedFor{0};

void AskServer() {
  g_asked = 1;
  std::thread([name = g_name, wait = g_askedFor.load()] {
    std::string why;
    const int answer = DisplayAnswers(name.c_str(), kAskMs, &why) ? 2 : 3;
    if (g_askedFor == wait) g_asked = answer;
  }).detach();
}

void Watch() {
  int64_t stopSeen = 0;
  bool stopHanded = false, cutDone = false;
  // The call (or step) whose wait is counted, by its start.
  int64_t countedSince = 0;
  DisplayWait wait{};
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWatchStepMs));
    const int64_t now = NowMs();
    if (InterruptRequested() && stopSeen == 0) stopSeen = now;
    // A stop that finds the main thread held inside the window library is
    // handed back to it as a second stop: the signal path ends the run
    // there, whatever the library waits for.
    const int64_t inCall = g_inCallSince.load();
    if (stopSeen != 0 && !stopHanded && inCall != 0 && now - std::max(inCall, stopSeen) >= kStopHeardMs) {
      stopHanded = true;
      HandStopBack(g_mainThread);
    }
    // The start's connections have had the probe's time: a server that
    // still answers a question of its own is only slow (a loaded machine, a
    // server with the processor in short turns), and they have that time
    // again; one silent to it too is given up.
    if (int64_t deadline = g_startDeadline.load(); deadline > 0 && now >= deadline) {
      if (g_asked == 0) AskServer();
      if (g_asked == 2 && g_startDeadline.compare_exchange_strong(deadline, now + g_startAnswerMs)) {
        ++g_askedFor;
        g_asked = 0;
      }
      if (g_asked == 3 && g_startDeadline.compare_exchange_strong(deadline, -1)) CutStartConnections();
    }
    if (g_lost || cutDone || g_fd < 0) continue;
    // A stop that the dialog has not ended after a while is held up by a
    // call outside the guarded ones, waiting on a display that does not
    // answer: its connection is cut too, and the run ends as stopped.
    if (stopSeen != 0 && now - stopSeen >= kStopGraceMs) {
      Cut();
      cutDone = true;
      continue;
    }
    const int64_t since = g_callSince.load();
    if (since != countedSince) {
      // Another call, or the next step of one: an answer asked for the
      // one before is not this one's.
      if (g_asked != 0) ++g_askedFor;
      g_asked = 0;
      countedSince = since;
      if (since != 0) StartDisplayWait(&wait, ReadDialogClocks(g_mainThreadId));
    }
    if (since == 0) continue;
    const DialogClocks clocks = ReadDialogClocks(g_mainThreadId);
    const int64_t waited = CountDisplayWait(&wait, clocks, kWatchStepMs);
    // A stop asked for (Ctrl-C, SIGTERM) hurries a call already waiting:
    // the dialog is closing, and nothing more is shown.
    if (g_hurry || InterruptRequested()) {
      if (waited < kHurriedMs) continue;
      Cut();
      cutDone = true;
      continue;
    }
    // A window manager may put off showing a window as long as the person
    // likes, and a loaded server answers late: neither is given up for its
    // length, only when the server no longer answers a connection of its
    // own.
    if (waited < kPatientMs) continue;
    if (g_asked == 0) AskServer();
    if (g_asked == 2) {
      g_asked = 0;
      StartDisplayWait(&wait, clocks);
    }
    if (g_asked == 3 && !InterruptRequested()) {
      // The call waiting on it sees its connection end, as if the server
      // had gone, and leaves through the handler below.
      Cut();
      cutDone = true;
    }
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
  using SetIOHandler = XIOErrorHandler (*)(XIOErrorHandler);
  auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"));
  auto setIO = reinterpret_cast<SetIOHandler>(dlsym(xlib, "XSetIOErrorHandler"));
  if (set) set(KeepGoingOnDisplayError);
  if (setIO) setIO(LeaveOnLostConnection);
  return set && setIO;
#else
  return false;
#endif
}

void SetDisplayQuiet(bool quiet) { g_quiet = quiet; }

void StartDisplayWatch() {
  if (g_watching.exchange(true)) return;
  g_mainThread = ::pthread_self();
  g_mainThreadId = int(::gettid());
  std::thread(Watch).detach();
}

void WatchDisplay(void* xlibDisplay, const char* name) {
#if GYRELLE_HAVE_XLIB
  if (!xlibDisplay || g_fd >= 0) return;
  g_name = name ? name : "";
  g_fd = ConnectionNumber(static_cast<Display*>(xlibDisplay));
  StartDisplayWatch();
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
    // What the window library had made in the call stays where the loss
    // stopped it, some of it held by the frames just left: the library's,
    // never called again.
    if (gyrelle_leaks_call_ends) gyrelle_leaks_call_ends(1);
    g_depth = 0;
    g_callSince = 0;
    g_inCallSince = 0;
    g_awaitingManager = false;
    return false;
  }
  g_depth = 1;
  g_callSince = NowMs();
  g_inCallSince = g_callSince.load();
  if (gyrelle_leaks_call_begins) gyrelle_leaks_call_begins();
  call(context);
  if (gyrelle_leaks_call_ends) gyrelle_leaks_call_ends(0);
  g_callSince = 0;
  g_inCallSince = 0;
  g_awaitingManager = false;
  g_depth = 0;
  return !g_lost;
}

bool RunGuardedStart(void (*call)(void* context), void* context, const char* display, int answerMs, bool* silent) {
  *silent = false;
  if (g_lost) return false;
  StartDisplayWatch();
  // Written before the deadline is set, which the watcher reads first.
  g_name = display ? display : "";
  ++g_askedFor;
  g_asked = 0;
  g_startAnswerMs = std::max(0, answerMs);
  g_socketsBeforeCount = 0;
  ForEachSocket([](int, ino_t inode) {
    if (g_socketsBeforeCount < kMostSocketsBefore) g_socketsBefore[g_socketsBeforeCount++] = inode;
  });
  g_startDeadline = NowMs() + std::max(0, answerMs);
  const bool kept = RunGuarded(call, context);
  // Cut by the watcher (now, or as it ends): the connection is of no use.
  *silent = g_startDeadline.exchange(0) == -1;
  return kept && !*silent;
}

void DisplayStillAnswering() {
  if (g_depth > 0) g_callSince = NowMs();
}

void DisplayAwaitsManager(bool awaiting) { g_awaitingManager = awaiting && g_depth > 0; }

void DisplayHurry() { g_hurry = true; }

bool DisplayLost() { return g_lost; }

const std::string& DisplayLostWhy() { return g_why; }

}  // namespace gyhost
