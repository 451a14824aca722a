#include "frame/progress.h"

#include "dialog/dialog_services.h"
#include "frame/globals.h"
#include "platform/ui/event_loop.h"

namespace {

constexpr int32_t kThrottleMask = 31;
// A caller that moves `done` on by more than this between two reports gets
// the next one reported at once.
constexpr int32_t kJumpThatReports = 4;
// An export's figures go to the host out of this total, which no pass's rows
// reach (a side is at most 32767): a host tells the two apart by it.
constexpr int32_t kExportProgressTotal = 1 << 20;
// What an export's end is told as, out of that total, and the levels of
// the picture standing.
constexpr int32_t kExportEndedFinished = -1, kExportEndedStopped = -2, kLevelsStood = -3, kExportEndedCancelled = -4;
constexpr int32_t kPermille = 1000;

int32_t RunModeOf(const Globals* globals) {
  const TParameters* p = Params(globals);
  return p ? p->runMode : RunMode_Final;
}

}  // namespace

void CCUpdateProgress_core(Globals* globals, int32_t done, int32_t total) {
  InvocationStorage* s = globals->storage;
  if (!s || RunModeOf(globals) != RunMode_Final) return;
  int32_t& counter = s->progressCallCounter;
  counter &= kThrottleMask;
  if (done - s->progressLastDone > kJumpThatReports) counter = 0;
  FilterRecord* fr = globals->filterRecord;
  if ((counter == 0 || done == 0) && fr && fr->progressProc) fr->progressProc(done, total);
  ++counter;
  s->progressLastDone = done;
}

void CCUpdateProgressMulti(Globals* globals, int32_t done, int32_t total, int32_t layers) {
  CCUpdateProgress_core(globals, done, total);
  if (RunModeOf(globals) != RunMode_ExportLayer) return;
  MondoProgressUpdate(globals, done, total, layers);
  // The host hears of the export as a whole, layer after layer, each time
  // its thousandth moves: a host without the progress window (a command
  // line) has nothing else to show.
  FilterRecord* fr = globals->filterRecord;
  const int64_t whole = int64_t(total) * (layers > 0 ? layers : 1);
  if (!fr || !fr->progressProc || whole <= 0) return;
  const int64_t at = int64_t(globals->progressLayersDone) * total + done;
  const int32_t permille = int32_t(at * kPermille / whole);
  if (permille + 1 == globals->progressExportTold && at != 0) return;  // the start of an export is always told
  globals->progressExportTold = permille + 1;
  fr->progressProc(int32_t(int64_t(permille) * kExportProgressTotal / kPermille), kExportProgressTotal);
}

bool CCTestAbort(Globals* globals) {
  InvocationStorage* s = globals->storage;
  if (!s || RunModeOf(globals) == RunMode_Preview) return false;
  s->abortPollCounter = (s->abortPollCounter + 1) & kThrottleMask;
  if (s->abortPollCounter != 0) return false;
  FilterRecord* fr = globals->filterRecord;
  return fr && fr->abortProc && fr->abortProc() != 0;
}

bool CCStopRequested(Globals* globals) {
  if (!globals) return false;
  if (globals->progressWindow) {
    UiPumpEvents();
    if (globals->storage && globals->storage->exportCancelled != 0) return true;
  }
  FilterRecord* fr = globals->filterRecord;
  return fr && fr->abortProc && fr->abortProc() != 0;
}

void RestartProgressThrottle(Globals* globals) {
  if (InvocationStorage* s = globals->storage) {
    s->progressCallCounter = 0;
    s->progressLastDone = 0;
  }
}

void ReportExportFinished(Globals* globals) {
  FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  if (fr && fr->progressProc) fr->progressProc(kExportEndedFinished, kExportProgressTotal);
}

void ReportExportStopped(Globals* globals) {
  FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  if (fr && fr->progressProc) fr->progressProc(kExportEndedStopped, kExportProgressTotal);
}

void ReportExportCancelled(Globals* globals) {
  FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  if (fr && fr->progressProc) fr->progressProc(kExportEndedCancelled, kExportProgressTotal);
}

void ReportLevelsStand(Globals* globals) {
  FilterRecord* fr = globals ? globals->filterRecord : nullptr;
  if (fr && fr->progressProc) fr->progressProc(kLevelsStood, kExportProgressTotal);
}
