// Progress reports to the host and polls of its abort callback, both
// throttled: the host hears about row 0 and then about every 32nd row, and
// is asked about an abort on every 32nd poll. The dialog's preview never
// reports and is never polled; an export layer reports to its own progress
// window, and to the host as the whole export's share out of 1 << 20 (a
// total no pass's row count reaches) each time a thousandth more is done.
#pragma once

#include <cstdint>

#include "dialog/frame_services.h"
#include "frame/base/progress_services.h"

struct Globals;

// Starts the report throttle afresh, so that a pass reports its row 0 and
// then rows 32, 64, ... whatever was reported before it.
void RestartProgressThrottle(Globals* globals);

// Tell the host that an export is over: finished, its files in place (a
// host ends the export's line done and names the files below it), or
// stopped before its end, cancelled or its file refused (the line ends where
// it stands). Either is a negative share of the export's whole, which no
// report of its rows gives; a host that showed no line for it shows none.
void ReportExportFinished(Globals* globals);
void ReportExportStopped(Globals* globals);
