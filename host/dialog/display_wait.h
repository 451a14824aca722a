// How long a call of the window library has waited on the display, counted
// only while the dialog was given the processor: a live display is never
// called dead for the machine's load. The watch looks every few
// milliseconds; a look that comes much later than asked found the dialog
// kept from the processor (a loaded core, the process stopped) and counts
// no more than its asked length, and the time the dialog's main thread
// ran, or waited its turn to run, is its own and not the display's.
#pragma once

#include <cstdint>

namespace gyhost {

// The clocks a look reads, in milliseconds: the wall clock, and the main
// thread's time on the processor and waiting in its run queue (0 where the
// system does not tell).
struct DialogClocks {
  int64_t wallMs;
  int64_t ranMs;
  int64_t queuedMs;
};

struct DisplayWait {
  DialogClocks last;
  int64_t countedMs;
};

// A new wait begins at the look `now`.
void StartDisplayWait(DisplayWait* wait, const DialogClocks& now);
// A look at `now`, asked `stepMs` after the last: the wait counted so far.
int64_t CountDisplayWait(DisplayWait* wait, const DialogClocks& now, int64_t stepMs);

// The main thread's clocks now (the thread named by its id).
DialogClocks ReadDialogClocks(int mainThreadId);

}  // namespace gyhost
