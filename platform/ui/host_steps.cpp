#include "platform/ui/host_steps.h"

#include "platform/config.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace {

// While steps run: the person's display, which still shows the windows,
// and the steps' own input.
UiFrontEnd g_person;
UiFrontEnd g_steps;
UiWindow* g_window = nullptr;
bool g_endsWithSteps = false;

// The steps before the person's input end the window's loop, not its input:
// the person's turn comes next. A window the steps left open over it (a
// step failed there) is cancelled as the end of any input would.
bool NextThenHandOver(void*, UiInput* out, double waitMs) {
  if (!g_steps.next(g_steps.self, out, waitMs)) return false;
  if (out->type == kUiInputEnd && g_endsWithSteps && UiModalWindow() == g_window) {
    UiQuitAppModalLoopForWindow(g_window);
    out->type = kUiInputNothing;
  }
  return true;
}

const char* StepsOf(UiStepsPhase phase) {
  const UiHostSteps* steps = PlatformHostSteps();
  const char* text = !steps ? nullptr : phase == UiStepsPhase::BeforeInput ? steps->beforeInput : steps->afterOk;
  return text ? text : "";
}

}  // namespace

bool UiHaveHostSteps(UiStepsPhase phase) { return *StepsOf(phase) != 0; }

int32_t UiRunHostSteps(UiWindow* window, UiStepsPhase phase) {
  const char* text = StepsOf(phase);
  if (!*text || !(window = UiWindowFromRef(window))) return 0;
  const UiHostSteps& host = *PlatformHostSteps();
  UiSetMessageHook(host.messageHook);
  UiScript* script = UiParseScript(text, "dialog steps");
  if (!script) {
    if (host.failures) ++*host.failures;
    if (phase == UiStepsPhase::BeforeInput) UiSetMessageHook(nullptr);
    return 1;
  }
  const UiFrontEnd* person = UiGetFrontEnd();
  g_person = person ? *person : UiFrontEnd{};
  UiScriptShowOn(script, &g_person);
  g_steps = *UiScriptFrontEnd(script);
  g_window = window;
  g_endsWithSteps = phase == UiStepsPhase::BeforeInput;
  UiFrontEnd steps = g_steps;
  steps.next = NextThenHandOver;
  // The steps keep time as a script does: the dialog's timers (the typing
  // pause, the memory dots) wait for them rather than fire between them.
  const bool wasVirtual = UiClockIsVirtual();
  UiUseVirtualClock(true);
  UiSetFrontEnd(&steps);
  UiRunAppModalLoopForWindow(window);
  const int32_t failed = UiFinishScript(script);
  if (host.failures) *host.failures += failed;
  UiUseVirtualClock(wasVirtual);
  UiSetFrontEnd(person ? &g_person : nullptr);
  // Until the saves, the person's own commands speak for themselves; the
  // render after them is told in the saves' words, as a run of steps is.
  if (phase == UiStepsPhase::BeforeInput) UiSetMessageHook(nullptr);
  g_window = nullptr;
  return failed;
}
