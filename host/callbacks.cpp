#include "host/callbacks.h"
#include "host/dialog/dialog_host.h"
#include "host/dialog/dialog_sdl.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/progress.h"
#include "platform/temp_registry.h"

namespace gyhost {

namespace {

constexpr OSErr16 kParamErr = -50;
// The plug-in's figures may step back a little (its level build reports 1 %
// before the rows start at 0); a bigger step back is a new piece of work.
constexpr int kRestartDrop = 5;
// The picture's levels are built after it is read: the reading is most of
// that phase, not all of it.
constexpr int64_t kReadShareOfLevels = 80;

volatile std::sig_atomic_t g_interrupted = 0;  // the signal that asked, 0 none
// In the order a stop is handed back by: SIGTERM first, as the one that
// is only ever a stop.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

CallbackConfig g_config;
int64_t g_polls = 0;
int64_t g_displays = 0;
bool g_exporting = false;
int32_t g_exportsSeen = 0;  // exports whose progress has been shown
char g_phase[48] = "";      // the label of the plug-in's phase

// The run's one "cancelled" line: not said yet, being said by the run, said.
enum : int { kLineUnsaid = 0, kLineSaying = 1, kLineSaid = 2 };
std::atomic<int> g_cancelLine{kLineUnsaid};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads it");
// While a finished file is written (the coders do not poll), a stop ends
// the run at once.
std::atomic<int> g_endAtOnce{0};
char g_cancelNotice[PATH_MAX + 128] = "gyrelle: cancelled\n";
size_t g_cancelNoticeBytes = std::strlen("gyrelle: cancelled\n");

// Only async-signal-safe calls from here: every temporary the process holds
// goes, the line is written with write(2), and the process ends with the
// status a shell reports for the first signal.
void EndStopped(bool fromHandler) {
  TempRegistryUnlinkAll();
  int expected = kLineUnsaid;
  if (g_cancelLine.compare_exchange_strong(expected, kLineSaying)) {
    if (ProgressLineOpen()) (void)!write(2, "\n", 1);
    (void)!write(2, g_cancelNotice, g_cancelNoticeBytes);
    g_cancelLine.store(kLineSaid);
  } else if (expected == kLineSaying && fromHandler) {
    return;  // the run is saying it and ends right after
  }
  _exit(128 + (g_interrupted != 0 ? int(g_interrupted) : SIGINT));
}

// A stop handed back to the main thread by one of the run's own threads:
// it ends the run as a second stop does, whichever signal carries it.
std::atomic<int> g_handedBack{0};

void OnInterrupt(int sig) {
  if (g_handedBack.load() != 0) {
    EndStopped(true);
    return;
  }
  if (g_interrupted == 0) {
    g_interrupted = sig;
    // No file is put in place after a stop, whoever writes it.
    TempRegistryNoteStop();
    if (g_endAtOnce.load() != 0) EndStopped(true);
    return;
  }
  // The kernel and the shell may each send a SIGHUP for one closed
  // terminal: a second is no more than the first.
  if (sig == SIGHUP) return;
  // A user who insists: the run ends now, leaving nothing behind.
  EndStopped(true);
}

void OnBrokenPipe(int) {}

}  // namespace

void IgnoreBrokenPipes() {
  struct sigaction action {};
  action.sa_handler = OnBrokenPipe;
  sigemptyset(&action.sa_mask);
  // The signal comes to the thread whose write failed; nothing else of that
  // thread is to be broken off.
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

void InstallInterruptHandler() {
  IgnoreBrokenPipes();
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Each signal blocks the others while its handler runs, so that two
  // arriving together on one thread are taken one after the other.
  for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
  // No SA_RESTART: a read waiting on a pipe is broken off by the stop.
  action.sa_flags = 0;
  // A SIGTERM (a logout, a job control system, timeout) is a stop request
  // too, and so is a SIGHUP (the terminal the run was started from was
  // closed): the export under way is abandoned as cleanly as on Ctrl-C.
  // One the run was started with ignored stays ignored, as whoever started
  // it asked: `nohup` so that a closed terminal leaves it running, a shell
  // for a job it put in the background so that Ctrl-C leaves it running.
  // The run never ignores one itself, so one ignored now was so at start.
  for (int sig : kStopSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

int HandledStopSignal() {
  for (int sig : kStopSignals) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == OnInterrupt)
      return sig;
  }
  return 0;
}

void HandStopBack(pthread_t thread) {
  const int sig = HandledStopSignal();
  if (sig == 0) return;
  g_handedBack.store(1);
  ::pthread_kill(thread, sig);
}

bool InterruptRequested() { return g_interrupted != 0; }
void ClearInterrupt() {
  g_interrupted = 0;
  g_handedBack.store(0);
  g_cancelLine.store(kLineUnsaid);
  TempRegistryClearStop();
}

void SetCancelNotice(const std::string& text) {
  sigset_t set, previous;
  sigemptyset(&set);
  for (int s : kStopSignals) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  g_cancelNoticeBytes = std::min(text.size(), sizeof g_cancelNotice);
  std::memcpy(g_cancelNotice, text.data(), g_cancelNoticeBytes);
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void EndStopsAtOnce(bool atOnce) {
  g_endAtOnce.store(atOnce ? 1 : 0);
  // A stop that came just before is not left waiting.
  if (atOnce && InterruptRequested()) EndStopped(false);
}

bool BeginCancelLine() {
  int expected = kLineUnsaid;
  return g_cancelLine.compare_exchange_strong(expected, kLineSaying);
}

void EndCancelLine() { g_cancelLine.store(kLineSaid); }

void SayOutOfMemory() {
  TempRegistryUnlinkAll();
  // Said once, as the one line a run ends with: a stop that comes now says
  // nothing more.
  int expected = kLineUnsaid;
  if (!g_cancelLine.compare_exchange_strong(expected, kLineSaid)) return;
  static constexpr char kHead[] = "gyrelle: ";
  static constexpr char kCancelled[] = "gyrelle: cancelled";
  constexpr size_t kCancelledBytes = sizeof kCancelled - 1;
  // What the cancelled line names after its first words ("; OUTPUT was not
  // written; --save ..."), ending in its newline.
  const bool named =
      g_cancelNoticeBytes > kCancelledBytes && std::memcmp(g_cancelNotice, kCancelled, kCancelledBytes) == 0;
  if (ProgressLineOpen()) (void)!write(2, "\n", 1);
  (void)!write(2, kHead, sizeof kHead - 1);
  (void)!write(2, kOutOfMemoryWords, sizeof kOutOfMemoryWords - 1);
  if (named)
    (void)!write(2, g_cancelNotice + kCancelledBytes, g_cancelNoticeBytes - kCancelledBytes);
  else
    (void)!write(2, "\n", 1);
}

void EndRunStopped() {
  EndStopped(false);
  _exit(128 + (g_interrupted != 0 ? int(g_interrupted) : SIGINT));
}

int InterruptExitStatus() { return 128 + (g_interrupted != 0 ? int(g_interrupted) : SIGINT); }

void ResetCallbacks(const CallbackConfig& config) {
  g_config = config;
  g_polls = 0;
  g_displays = 0;
  g_exporting = false;
  g_exportsSeen = 0;
  ConfigureProgress(ProgressStyleFor(config.quiet, stderr), stderr);
}

void FinishProgressLine(bool finished) { EndProgressPhase(finished); }

namespace {

// The open phase is the plug-in's own (not the host's reading or writing).
bool InPluginPhase() {
  const char* label = ProgressPhaseLabel();
  return label && std::strcmp(label, g_phase) == 0;
}

void BeginPluginPhase() {
  if (g_exporting) {
    ++g_exportsSeen;
    if (g_config.exports > 1)
      std::snprintf(g_phase, sizeof g_phase, "exporting %d of %d", int(std::min(g_exportsSeen, g_config.exports)),
                    int(g_config.exports));
    else
      std::snprintf(g_phase, sizeof g_phase, "exporting");
  } else {
    std::snprintf(g_phase, sizeof g_phase, "rendering");
  }
  BeginProgressPhase(g_phase);
}

}  // namespace

void NoteInputDelivered(int64_t done, int64_t total) {
  if (g_config.quiet || total <= 0) return;
  const char* label = ProgressPhaseLabel();
  if (!label || std::strcmp(label, "levels") != 0) BeginProgressPhase("levels");
  ReportProgress(done * kReadShareOfLevels, total * 100);
}

int64_t AbortPollCount() { return g_polls; }
int64_t DisplayPixelsCount() { return g_displays; }

uint8_t HostAbortProc() {
  ++g_polls;
  if (g_config.abortAfterPolls >= 0 && g_polls > g_config.abortAfterPolls) return 1;
  // A dialog closed from outside ends the export it runs as a stop does.
  return InterruptRequested() || SdlDialogClosedFromOutside() ? 1 : 0;
}

void HostProgressProc(int32_t done, int32_t total) {
  // Once a stop is asked for, what the plug-in finishes on its way out (an
  // export's bar filled as it cancels) is not progress.
  if (g_config.quiet || total <= 0 || InterruptRequested()) return;
  // The export's end ends its line at once, not at whatever the dialog does
  // next: done, with the files it put in place named below it, or where it
  // stood for one that stopped (cancelled in its window, saying so; a file
  // refused), which what follows must not fill to 100 and call done. An
  // export that showed no line (a settings file) starts none.
  if (total == kExportProgressTotal &&
      (done == kExportEndedFinished || done == kExportEndedStopped || done == kExportEndedCancelled)) {
    if (InPluginPhase() && done == kExportEndedCancelled) EndProgressPhaseCancelled();
    else if (InPluginPhase()) EndProgressPhase(done == kExportEndedFinished);
    return;
  }
  const char* label = ProgressPhaseLabel();
  if (total == kExportProgressTotal && done == kLevelsStood) {
    if (label && std::strcmp(label, "levels") == 0) EndProgressPhase(true);
    return;
  }
  // The plug-in reports again once the levels of the picture it read stand;
  // an export that had to read it first goes on under its own number.
  const bool afterLevels = label && std::strcmp(label, "levels") == 0;
  if (afterLevels) EndProgressPhase(true);
  const int64_t clamped = done < 0 ? 0 : (done > total ? total : done);
  const int percent = int(clamped * 100 / total);
  // An export's figures come out of their own total, whether a --save or the
  // person at the dialog started it.
  const bool exporting = total == kExportProgressTotal;
  if (exporting != g_exporting) {
    if (InPluginPhase()) EndProgressPhase(true);
    g_exporting = exporting;
  }
  if (!InPluginPhase()) {
    if (g_exporting && afterLevels && g_exportsSeen > 0) --g_exportsSeen;
    BeginPluginPhase();
  } else if (percent + kRestartDrop < ProgressPercentShown()) {
    EndProgressPhase(true);
    BeginPluginPhase();
  }
  ReportProgress(clamped, total);
}

// There is no screen to paint on; the call is checked and counted.
OSErr16 HostDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol, void* port) {
  if (!source || !srcRect || !source->baseAddr) return kParamErr;
  ++g_displays;
  PaintIntoHostPort(source, srcRect, dstRow, dstCol, port);
  return 0;
}

}  // namespace gyhost
