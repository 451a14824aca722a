#include "export/export_progress.h"

#include <unistd.h>

#include <chrono>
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

namespace {

// A Cancel in the progress window is heard only once the window's input is
// looked at. Work that asks for the stop often (a plane's rows, a plan's
// cells) looks at it this often, not at every question: a look is a round
// of the window system. Well under the half second a Cancel is promised in,
// however loaded the machine.
constexpr auto kLookEvery = std::chrono::milliseconds(10);
std::chrono::steady_clock::time_point g_lastLook{};

void LookAtTheWindow() {
  g_lastLook = std::chrono::steady_clock::now();
  UiPumpEvents();
}

// Only for a person at a real window: a script's steps are taken at the
// export's own points, whatever the clock says, so that a scripted run goes
// the same way every time. The window is the main thread's.
bool LookDue(Globals* globals) {
  if (std::chrono::steady_clock::now() - g_lastLook < kLookEvery) return false;
  const UiFrontEnd* fe = UiGetFrontEnd();
  return fe && fe->interactive && globals && UiWindowFromRef(globals->progressWindow) && ::gettid() == ::getpid();
}

bool Asked(Globals* globals) {
  if (ExportProgressCancelled(globals)) return true;
  const FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  return fr && fr->abortProc && fr->abortProc() != 0;
}

}  // namespace

bool ExportStopRequested(Globals* globals) {
  if (LookDue(globals)) LookAtTheWindow();
  return Asked(globals);
}

bool ExportStopRequestedPumping(Globals* globals) {
  // A stand-in record is no window: nothing to pump for.
  if (globals && UiWindowFromRef(globals->progressWindow)) LookAtTheWindow();
  return Asked(globals);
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
