#include "platform/ui/host_steps.h"

#include <cstring>
#include <string>

#include "platform/ui/event_loop.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace {

std::string g_before, g_after;
UiMessageHook g_hook = nullptr;
int32_t* g_failures = nullptr;

// While steps run: the person's display, which still shows the windows,
// and the steps' own input.
UiFrontEnd g_person;
UiFrontEnd g_steps;
UiWindow* g_window = nullptr;
bool g_endsWithSteps = false;

void ShowChanged(void*, UiWindow* w) {
  if (g_person.windowChanged) g_person.windowChanged(g_person.self, w);
}
void ShowGone(void*, UiWindow* w) {
  if (g_person.windowGone) g_person.windowGone(g_person.self, w);
}
void ShowCursor(void*, int32_t cursor) {
  if (g_person.cursorChanged) g_person.cursorChanged(g_person.self, cursor);
}
void ShowNow(void*) {
  if (g_person.showNow) g_person.showNow(g_person.self);
}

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

}  // namespace

bool UiConfigureHostSteps(const char* key, int64_t value) {
  if (!key || std::strcmp(key, "dialog_host_steps") != 0) return false;
  const auto* steps = reinterpret_cast<const UiHostSteps*>(static_cast<intptr_t>(value));
  g_before = steps && steps->beforeInput ? steps->beforeInput : "";
  g_after = steps && steps->afterOk ? steps->afterOk : "";
  g_hook = steps ? steps->messageHook : nullptr;
  g_failures = steps ? steps->failures : nullptr;
  return true;
}

bool UiHaveHostSteps(UiStepsPhase phase) {
  return !(phase == UiStepsPhase::BeforeInput ? g_before : g_after).empty();
}

int32_t UiRunHostSteps(UiWindow* window, UiStepsPhase phase) {
  const std::string& text = phase == UiStepsPhase::BeforeInput ? g_before : g_after;
  if (text.empty() || !(window = UiWindowFromRef(window))) return 0;
  UiSetMessageHook(g_hook);
  UiScript* script = UiParseScript(text.c_str(), "dialog steps");
  if (!script) {
    if (g_failures) ++*g_failures;
    return 1;
  }
  const UiFrontEnd* person = UiGetFrontEnd();
  g_person = person ? *person : UiFrontEnd{};
  g_steps = *UiScriptFrontEnd(script);
  g_window = window;
  g_endsWithSteps = phase == UiStepsPhase::BeforeInput;
  UiFrontEnd steps = g_steps;
  steps.next = NextThenHandOver;
  steps.windowChanged = ShowChanged;
  steps.windowGone = ShowGone;
  steps.cursorChanged = ShowCursor;
  steps.showNow = ShowNow;
  // The steps keep time as a script does: the dialog's timers (the typing
  // pause, the memory dots) wait for them rather than fire between them.
  const bool wasVirtual = UiClockIsVirtual();
  UiUseVirtualClock(true);
  UiSetFrontEnd(&steps);
  UiRunAppModalLoopForWindow(window);
  const int32_t failed = UiFinishScript(script);
  if (g_failures) *g_failures += failed;
  UiUseVirtualClock(wasVirtual);
  UiSetFrontEnd(person ? &g_person : nullptr);
  // Until the saves, the person's own commands speak for themselves; the
  // render after them is told in the saves' words, as a run of steps is.
  if (phase == UiStepsPhase::BeforeInput) UiSetMessageHook(nullptr);
  g_window = nullptr;
  return failed;
}
