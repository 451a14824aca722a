// The plain callbacks of the filter record: abortProc (Ctrl-C and the
// abort-after-N-polls fault), progressProc (a bar on stderr) and displayPixels.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <string>

#include "platform/plugin_api.h"

namespace gyhost {

// SIGINT, SIGTERM and SIGHUP only raise a flag; the plug-in learns of it
// through abortProc. A second SIGINT or SIGTERM ends the process at once,
// but only after every temporary it holds is removed and the one
// "cancelled" line is said; a second SIGHUP is no more than the first.
// A stop signal the process was started with ignored (nohup, a shell's
// background job) is left ignored.
void InstallInterruptHandler();
// A stop signal whose handler is the run's (SIGTERM, else SIGINT, else
// SIGHUP), 0 when every one was ignored from the start.
int HandledStopSignal();
// Hands a stop already asked for back to `thread` (the main thread, held
// in a call that does not return): the run ends there as at a second stop,
// carried by a signal the run handles, whichever were ignored from the
// start; nothing when none is handled.
void HandStopBack(pthread_t thread);
// A reader that leaves (`2>&1 | head`) does not end the run: a write to its
// closed pipe fails with EPIPE instead of killing the process, so a message
// is dropped and a result is a write error. Caught by a handler that does
// nothing rather than ignored, so that a program the run starts (the
// desktop's opener) gets the usual SIGPIPE back on exec. Installed by
// InstallInterruptHandler too.
void IgnoreBrokenPipes();
bool InterruptRequested();
void ClearInterrupt();
// The line a run ended by a signal says (with its "gyrelle: " and newline).
void SetCancelNotice(const std::string& text);
// While on, the first stop ends the run at once too, as a second does: for
// work that does not poll for a stop (a finished file being coded).
void EndStopsAtOnce(bool atOnce);
// The run's own saying of its "cancelled" line: true when it is to say it
// now (then EndCancelLine once said), false when it was said already.
bool BeginCancelLine();
void EndCancelLine();
// Ends a stopped run now, as a second signal does.
[[noreturn]] void EndRunStopped();
// The words every run the system refused memory ends with, whatever asked
// for it and whatever the refused code made of it.
constexpr char kOutOfMemoryWords[] = "out of memory: the system refused memory the run needed";
// Says that the run ran out of memory (an allocation that failed, whatever
// thread made it), naming what the "cancelled" line would name as not
// written, once every temporary the process holds is removed. Only
// async-signal-safe calls and no allocation: a terminate handler may call it.
void SayOutOfMemory();
// What a shell reports for the signal that stopped the run: 130 for SIGINT,
// 143 for SIGTERM, 129 for SIGHUP.
int InterruptExitStatus();

struct CallbackConfig {
  int64_t abortAfterPolls = -1;  // -1: never abort on our own
  bool quiet = false;            // no progress bar
  int32_t exports = 0;           // --save exports the dialog's steps will run
};

// Resets the poll counter and the progress bar for a new invocation.
void ResetCallbacks(const CallbackConfig& config);
// The total of the plug-in's progress reports of an export (no pass's row
// count reaches it): the host shows them as the export's, not the render's.
// The export's end comes as a figure of its own: finished (the line ends
// done, the files are named below it), stopped (the line ends where it
// stands) or cancelled (the line ends where it stands, saying so). So do
// the picture's levels standing when the dialog opens on them (their line
// ends done).
constexpr int32_t kExportProgressTotal = 1 << 20;
constexpr int32_t kExportEndedFinished = -1, kExportEndedStopped = -2, kLevelsStood = -3, kExportEndedCancelled = -4;
// `done` of `total` pixels of the picture handed to the plug-in so far, when
// it reads the picture to build its levels.
void NoteInputDelivered(int64_t done, int64_t total);
// Ends the plug-in's progress phase: finished (the bar at 100 %) or not.
void FinishProgressLine(bool finished = false);
int64_t AbortPollCount();
int64_t DisplayPixelsCount();

uint8_t HostAbortProc();
void HostProgressProc(int32_t done, int32_t total);
OSErr16 HostDisplayPixels(const PSPixelMap* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                          void* platformContext);

}  // namespace gyhost
