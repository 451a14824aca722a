// What gyrelle shows on stderr while it works: one phase at a time
// (reading, levels, rendering, exporting, writing), each from 0 to 100 %.
// On a terminal a bar redrawn in place that only moves forward and is
// cleared when the phase ends; elsewhere (a log, a pipe) a line that grows
// every 10 %, "gyrelle: rendering 0...10...20...100 - done.", with no
// carriage returns. Nothing with --quiet.
#pragma once

#include <cstdint>
#include <cstdio>

namespace gyhost {

enum class ProgressStyle : uint8_t { Quiet, Terminal, Log };

// The style for `stream`: Quiet when asked, Terminal for a tty, else Log.
ProgressStyle ProgressStyleFor(bool quiet, std::FILE* stream);
// Where and how progress is shown from now on (stderr and its own style
// until this is called).
void ConfigureProgress(ProgressStyle style, std::FILE* stream);

// Ends any phase still open (as unfinished) and starts `label` at 0 %.
void BeginProgressPhase(const char* label);
// `done` of `total` of the open phase; a figure below one already shown
// is not shown. Nothing when no phase is open.
void ReportProgress(int64_t done, int64_t total);
// Ends the open phase: finished (100 % shown, then the bar is cleared or the
// log line ended) or not (the line is ended where it stands, so that a
// message can follow). Nothing when no phase is open.
void EndProgressPhase(bool finished);
// Ends the open phase where it stands, saying it was cancelled ("gyrelle:
// exporting: 0...30 - cancelled."). Nothing when no phase is open.
void EndProgressPhaseCancelled();
// Whether a phase is open with its line on the stream, unended.
bool ProgressLineOpen();

// Every message gyrelle or the plug-in writes on the progress stream goes
// through these, so that none starts in the middle of a progress line: an
// open line is ended first (a log's where it stands, a terminal's bar
// cleared), and the phase goes on below the message, a log's on a line of
// its own that starts again from the last figure shown.
void BreakProgressLine();
// BreakProgressLine, then `text` and a newline.
void WriteMessageLine(const char* text);
// `text` as WriteMessageLine writes it, but once the open phase has ended
// (at once when none is open): a line that reports, not one that warns,
// leaves the phase's line whole.
void WriteMessageLineAfterPhase(const char* text);
// The label of the open phase, or null.
const char* ProgressPhaseLabel();
// The highest percentage shown for the open phase, -1 before any.
int ProgressPercentShown();

}  // namespace gyhost
