// The progress window of a long export (a layered document, a JPEG file, a
// gallery of renders): the dialog's own window while the dialog is up, whose
// Cancel button marks the export cancelled; without a dialog, a stand-in
// record that the same updates fill. A window the caller opened already is
// used as it is and left to the caller.
#pragma once

#include <cstdint>

#include "export/export_services.h"

struct Globals;

struct ExportProgress {
  ProgressWindowStandIn standIn;
  uint8_t opened;  // this record opened the window (or hung the stand-in)
  uint8_t window;  // the dialog's window, not the stand-in
};

// Opens the window over `layers` layers and clears the export's cancel
// mark; nothing when one is open already.
void BeginExportProgress(Globals* globals, ExportProgress* progress, int32_t layers);
// Takes down what BeginExportProgress opened.
void EndExportProgress(Globals* globals, ExportProgress* progress);
// True once the user pressed the window's Cancel.
bool ExportProgressCancelled(const Globals* globals);
// True once the user pressed Cancel or the host was asked to stop (Ctrl-C,
// SIGTERM): asked of the host at once, not throttled as the render's polls
// are, so that a file finished after the request is not put in place.
bool ExportStopRequested(Globals* globals);
// ExportStopRequested for long work that moves no bar (the brick sphere's
// build): the dialog's progress window takes its Cancel first, as an
// update of its bar lets it. The main thread's only.
bool ExportStopRequestedPumping(Globals* globals);
// `done` of `total` of a layer the export draws itself, not through the
// frame's export-layer pass (the brick sphere's plan): shown in the window
// and told to the host as the whole export's share, as the pass's rows are,
// so that a long export is never silent on a command line.
void ExportLayerProgress(Globals* globals, int32_t done, int32_t total);
