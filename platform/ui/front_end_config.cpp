/*
 * Keeps the settings a host hands over through UiConfigure and, around each dialog run, picks the
 * front end that feeds the dialog its input. UiBeginDialogInput tries a script first (its text
 * before its path), then the host's front end, and otherwise a front end that presses Return at
 * once. A script that cannot be loaded counts as one failure, and the dialog sees only the end of
 * input. Begin and End nest through a depth count, so only the outermost pair sets up and tears
 * down, and End adds a script's failed steps to the host's counter.
 */
#include "platform/ui/front_end_config.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/event_loop.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/script.h"
#include "platform/ui/services.h"

namespace {

std::string g_scriptPath;
std::string g_scriptText;  // steps given as text; they win over a path
int32_t* g_failures = nullptr;
UiFrontEnd g_hostFrontEnd;
bool g_haveHostFrontEnd = false;
UiFrontEnd g_presenter;  // shows the windows of a scripted run
bool g_havePresenter = false;
UiFrontEnd g_scripted;
// Counts nested Begin calls. An End with no open Begin is ignored.
int32_t g_depth = 0;
// Set only while a loaded script runs. End finishes it and clears it.
UiScript* g_script = nullptr;

// No one to answer: the default button is pressed at once.
struct AcceptAtOnce {
  bool pressed;
};
AcceptAtOnce g_accept;

// The first call yields a Return key, which presses the default button, and every later call
// yields the end of input: calls 1, 2 and 3 give Key, End, End.
bool AcceptNext(void* self, UiInput* out, double) {
  auto* a = static_cast<AcceptAtOnce*>(self);
  *out = UiInput{};
  out->type = a->pressed ? kUiInputEnd : kUiInputKey;
  out->key = kUiKeyReturn;
  a->pressed = true;
  return true;
}

}  // namespace

bool UiConfigure(const char* key, int64_t value) {
  if (!key) return false;
  if (std::strcmp(key, "dialog_script") == 0) {
    const char* path = reinterpret_cast<const char*>(static_cast<intptr_t>(value));
    // The value carries a pointer, and a zero value gives null, which empties the path.
    g_scriptPath = path ? path : "";
    return true;
  }
  if (std::strcmp(key, "dialog_script_text") == 0) {
    const char* text = reinterpret_cast<const char*>(static_cast<intptr_t>(value));
    g_scriptText = text ? text : "";
    return true;
  }
  if (std::strcmp(key, "dialog_script_failures") == 0) {
    // Kept as given, and each scripted run later adds its failed steps through it, so the counter
    // must outlive the runs.
    g_failures = reinterpret_cast<int32_t*>(static_cast<intptr_t>(value));
    return true;
  }
  // The answers to the choosers as data (a null-ended list of paths, each
  // given by a script's chooser-answer step), where the chooser first opens,
  // and who takes the dialog's failures instead of stderr.
  if (std::strcmp(key, "dialog_chooser_answers") == 0) {
    UiSetHostChooserAnswers(reinterpret_cast<const char* const*>(static_cast<intptr_t>(value)));
    return true;
  }
  if (std::strcmp(key, "chooser_home_folder") == 0) {
    UiSetChooserHomeFolder(reinterpret_cast<const char*>(static_cast<intptr_t>(value)));
    return true;
  }
  // The picture the dialog works on and the file the host writes once it is
  // accepted, which no save of the dialog may write over.
  if (std::strcmp(key, "chooser_input_file") == 0) {
    UiSetChooserRunInput(reinterpret_cast<const char*>(static_cast<intptr_t>(value)));
    return true;
  }
  if (std::strcmp(key, "chooser_output_file") == 0) {
    UiSetChooserRunOutput(reinterpret_cast<const char*>(static_cast<intptr_t>(value)));
    return true;
  }
  if (std::strcmp(key, "stderr_line_hook") == 0) {
    UiSetStderrLineHook(reinterpret_cast<UiStderrLineHook>(static_cast<intptr_t>(value)));
    return true;
  }
  if (std::strcmp(key, "dialog_message_hook") == 0) {
    UiSetMessageHook(reinterpret_cast<UiMessageHook>(static_cast<intptr_t>(value)));
    return true;
  }
  if (std::strcmp(key, "dialog_presenter") == 0) {
    const auto* fe = reinterpret_cast<const UiFrontEnd*>(static_cast<intptr_t>(value));
    // The host's UiFrontEnd is copied by value here, so its struct need not outlive this call. A
    // null pointer forgets it.
    g_havePresenter = fe != nullptr;
    g_presenter = fe ? *fe : UiFrontEnd{};
    return true;
  }
  if (std::strcmp(key, "dialog_front_end") == 0) {
    const auto* fe = reinterpret_cast<const UiFrontEnd*>(static_cast<intptr_t>(value));
    g_haveHostFrontEnd = fe != nullptr;
    g_hostFrontEnd = fe ? *fe : UiFrontEnd{};
    return true;
  }
  return false;
}

void UiBeginDialogInput() {
  // Only the outermost of nested calls chooses the input. Inner calls only raise the count.
  if (g_depth++ > 0) return;
  if (!g_scriptPath.empty() || !g_scriptText.empty()) {
    // Text wins over a path when both are set.
    g_script = !g_scriptText.empty() ? UiParseScript(g_scriptText.c_str(), "dialog steps") : UiLoadScript(g_scriptPath.c_str());
    if (g_script) {
      UiUseVirtualClock(true);
      if (g_havePresenter) UiScriptShowOn(g_script, &g_presenter);
      // Copied into file-level storage, which lasts past this call for the whole run.
      g_scripted = *UiScriptFrontEnd(g_script);
      UiSetFrontEnd(&g_scripted);
      return;
    }
    UiSay((std::string("the dialog script ") + (g_scriptText.empty() ? g_scriptPath : std::string("steps")) +
           " is not run: the dialog is cancelled")
              .c_str());
    // A script that cannot be loaded counts as one failed step, and the dialog is then cancelled
    // by an immediate end of input.
    if (g_failures) ++*g_failures;
    const UiFrontEnd nothing{nullptr, [](void*, UiInput* out, double) {
                               *out = UiInput{};
                               out->type = kUiInputEnd;
                               return true;
                             },
                             nullptr, nullptr, nullptr, false};
    UiSetFrontEnd(&nothing);
    return;
  }
  if (g_haveHostFrontEnd) {
    UiSetFrontEnd(&g_hostFrontEnd);
    return;
  }
  // Reset on each run so that the first input is again the Return press.
  g_accept = AcceptAtOnce{false};
  const UiFrontEnd accept{&g_accept, AcceptNext, nullptr, nullptr, nullptr, false};
  UiSetFrontEnd(&accept);
}

void UiEndDialogInput() {
  // Teardown happens only when the outermost Begin is matched.
  if (g_depth == 0 || --g_depth > 0) return;
  if (g_script) {
    const int32_t failed = UiFinishScript(g_script);
    if (g_failures) *g_failures += failed;
    g_script = nullptr;
  }
  UiSetFrontEnd(nullptr);
  // The clock returns to real time in every case, whichever input was chosen.
  UiUseVirtualClock(false);
}
