// The progress report, the end of an export and the abort poll every floor
// may call while it works.
// The frame defines them; the floors below see only these declarations.
#pragma once

#include <cstdint>

struct Globals;

// Reports `done` of `total` to the host, throttled (see frame/progress.h).
void CCUpdateProgress_core(Globals* globals, int32_t done, int32_t total);

// True when the host says the user wants to stop. Throttled, and never
// asked in the dialog's preview, whose rows must not wait on the host.
bool CCTestAbort(Globals* globals);

// The stop check of long work outside the row passes (an export's planning
// of its layout, which runs in whatever run mode the export was started
// from, the dialog's preview included): the host is asked on every call, and
// an open export progress window is kept answering so that its Cancel is
// seen. True when either asks to stop.
bool CCStopRequested(Globals* globals);

// Tell the host that an export is over: finished, its files in place (a
// host ends the export's line done and names the files below it), stopped
// before its end by a failure (its file refused: the line ends where it
// stands, the failure said below it), or cancelled by the person (the line
// ends where it stands, saying so). Each is a negative share of the export's
// whole, which no report of its rows gives; a host that showed no line for
// it shows none.
void ReportExportFinished(Globals* globals);
void ReportExportStopped(Globals* globals);
void ReportExportCancelled(Globals* globals);
