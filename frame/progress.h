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

// Tell the host that the picture's levels stand, where no render follows at
// once to say so: the dialog opens on them. A host that shows the reading of
// the picture ends that line now, not at the dialog's first export or its
// OK, which may be minutes away. A negative share of an export's whole, as
// an export's end is (progress_services.h).
void ReportLevelsStand(Globals* globals);
