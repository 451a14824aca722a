#include "export/export_progress.h"

#include <cstring>

#include "export/export_services.h"
#include "export/psd/psd_doc.h"
#include "frame/globals.h"  // the progress window hangs on the invocation, its cancel mark in the invocation's storage
#include "frame/progress.h"  // the frame tells the host of an export layer's share
#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

void BeginExportProgress(Globals* globals, ExportProgress* progress, int32_t layers) {
  if (!progress) return;
  std::memset(progress, 0, sizeof *progress);
  if (!globals) return;
  InitMondoProgressParams(globals, layers);
  if (globals->progressWindow) return;
  if (globals->dialogWindow) CreateMondoProgressWindow(globals);
  if (globals->progressWindow) {
    progress->window = 1;
  } else {
    globals->progressWindow = &progress->standIn;
    if (globals->storage) globals->storage->exportCancelled = 0;
  }
  progress->opened = 1;
}

void EndExportProgress(Globals* globals, ExportProgress* progress) {
  if (!globals || !progress || !progress->opened) return;
  if (progress->window)
    DestroyMondoProgress(globals);
  else
    globals->progressWindow = nullptr;
  progress->opened = 0;
}

bool ExportProgressCancelled(const Globals* globals) {
  return globals && globals->progressWindow && globals->storage && globals->storage->exportCancelled != 0;
}

bool ExportStopRequested(Globals* globals) {
  if (ExportProgressCancelled(globals)) return true;
  const FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  return fr && fr->abortProc && fr->abortProc() != 0;
}

bool ExportStopRequestedPumping(Globals* globals) {
  // A stand-in record is no window: nothing to pump for.
  if (globals && UiWindowFromRef(globals->progressWindow)) UiPumpEvents();
  return ExportStopRequested(globals);
}

void ExportLayerProgress(Globals* globals, int32_t done, int32_t total) {
  TParameters* p = Params(globals);
  if (!p) return;
  // The frame reports an export's share only from an export layer; a layer
  // drawn here is one for as long as it is told.
  const int32_t runMode = p->runMode;
  p->runMode = RunMode_ExportLayer;
  CCUpdateProgressMulti(globals, done, total, globals->progressLayerCount);
  p->runMode = runMode;
}
