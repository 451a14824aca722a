/*
 * Backs the dialog's system services with process-wide state. File chooser answers wait in a queue
 * of eight slots, filled by UiQueueChooserAnswer and UiQueueChooserWindow and taken from the front
 * by UiTakeChooserAnswer, while UiPeekChooserAnswer tells the kinds apart. Messages pass through
 * UiSay to a host hook, or to stderr with the line prefix; command failures are counted; seeding
 * goes to whatever the host registered, and URLs go to the desktop opener. UiRunCautionAlert
 * builds its window from a computed layout and runs an app-modal loop until OK or Cancel.
 */
#include "platform/ui/services.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/opener.h"
#include "platform/ui/alert_layout.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/window.h"
#include "platform/ui/window_room.h"

namespace {

// Three parallel arrays form the queue: slot 0 is always the next answer, and g_answerCount says
// how many slots are in use.
constexpr int kChooserSlots = 8;
std::string g_answers[kChooserSlots];  // whole: a path is never cut to fit
bool g_answerIsPath[kChooserSlots];
bool g_answerIsWindow[kChooserSlots];
int32_t g_answerCount = 0;
// The last URL given to UiLaunchURL, cut to 1023 bytes.
char g_launched[1024];
int32_t g_commandFailures = 0;
void (*g_seedHook)(uint64_t) = nullptr;
UiMessageHook g_messageHook = nullptr;
UiStderrLineHook g_stderrLineHook = nullptr;

// Only OK and Cancel end the alert's modal loop; other commands pass on as unhandled. data is the
// alert window this handler is installed on.
UiStatus AlertCommand(UiHandlerCall*, UiEvent* e, void* data) {
  UiCommand cmd{};
  if (UiGetEventParameter(e, kUiParamDirectObject, kUiTypeCommand, sizeof cmd, &cmd) != kUiNoErr)
    return kUiEventNotHandled;
  if (cmd.commandID != kUiCommandOK && cmd.commandID != kUiCommandCancel) return kUiEventNotHandled;
  UiQuitAppModalLoopForWindow(static_cast<UiWindow*>(data));
  return kUiNoErr;
}

}  // namespace

int32_t UiRunCautionAlert(const char* title, const char* message) {
  title = title ? title : "";
  message = message ? message : "";
  UiWindow* parent = UiFrontWindow();
  // The room the parent's frame leaves on its screen: the alert is placed,
  // as every window is, by its frame's outer corner.
  const UiWindowRoom room = UiRoomForWindow(parent);
  // The layout, the line texts and the items are static, so every call reuses and refills the same
  // buffers; the items point into lines.
  static UiAlertLayout layout;  // two wrapped texts: kept off the stack
  UiLayOutCautionAlert(title, message, room, &layout);
  static_assert(kUiAlertLineBytes + sizeof kUiAlertEllipsis <= kUiTitleBytes, "a line and its ellipsis fit a title");
  static_assert(kUiAlertMaxLines + kUiAlertMaxTitleLines + 2 <= kUiMaxControls, "every line is a control");
  static char lines[kUiAlertMaxLines + kUiAlertMaxTitleLines][kUiTitleBytes];
  static UiItemDefinition items[kUiAlertMaxLines + kUiAlertMaxTitleLines + 1];
  // Each add takes the next static line and gives it item number 2 + count.
  int32_t count = 0;
  const int16_t right = int16_t(layout.width - kUiAlertTextRight);
  // Item 2 is the title's first line, 3 on the message's lines (as scripts
  // name them), then any more of the title's.
  const auto add = [&](const char* text, const UiTextLine& line, bool ellipsis, int16_t top) {
    char* shown = lines[count];
    std::snprintf(shown, kUiTitleBytes, "%.*s%s", int(line.length), text + line.start, ellipsis ? kUiAlertEllipsis : "");
    items[count] = UiItemDefinition{MakeFourCC("TWPP"), 2 + count, kUiKindStaticText, 0,
                                    Rect{top, kUiAlertTextLeft, int16_t(top + kUiAlertLineHeight), right}, 0, 0, 0, shown,
                                    nullptr, 0};
    ++count;
  };
  const UiTextLine none{0, 0};
  // A title with no lines still gets one empty line from `none`, so the message always starts at
  // item 3.
  const int32_t titleLines = std::max(1, layout.title.count);
  const auto titleLine = [&](int32_t i) {
    // The ellipsis goes on the title's last line, and only when the layout cut the title.
    add(title, layout.title.count ? layout.title.lines[i] : none, layout.titleCut && i == titleLines - 1,
        int16_t(kUiAlertTitleTop + kUiAlertLineHeight * i));
  };
  titleLine(0);
  const int16_t messageTop = UiAlertMessageTop(layout);
  for (int32_t i = 0; i < layout.message.count; ++i)
    add(message, layout.message.lines[i], layout.cut && i == layout.message.count - 1,
        int16_t(messageTop + kUiAlertLineHeight * i));
  // The title's further lines come after the message, so the message's item numbers do not move: a
  // two-line title with three message lines gives item 2 for the title, 3 to 5 for the message,
  // and 6 for the title's second line.
  for (int32_t i = 1; i < titleLines; ++i) titleLine(i);
  const int16_t bottom = layout.height;
  // OK is item 1: 22 pixels tall, 14 above the bottom, ending at the text's right edge.
  items[count++] = UiItemDefinition{MakeFourCC("TWPP"), 1, kUiKindPushButton, kUiCommandOK,
                                    Rect{int16_t(bottom - 36), int16_t(layout.width - 100), int16_t(bottom - 14), right},
                                    0, 0, 1, "OK", nullptr, 0};
  // What the screen has no room for is on the terminal, whole.
  if (layout.cut || layout.titleCut)
    UiSay((std::string("the alert \"") + title + "\" is taller than the screen; all it says: " + message).c_str());
  // Its title bar says what its first line says.
  const UiWindowDefinition def{"caution alert", *title ? title : "Gyrelle 2", layout.width, bottom,
                               kUiWindowClassAlert, 0, items, count};
  UiWindow* w = UiCreateWindow(&def);
  // The answer is 1 whether or not the window could be made.
  if (!w) return 1;
  const Rect* over = parent ? &parent->bounds : nullptr;
  // The alert is placed from the screen room, over the parent's bounds when there is a parent.
  UiSetWindowBounds(w, UiPlaceCautionAlert(room, w->bounds, over, layout.width, bottom));
  UiInstallEventHandler(&w->target, AlertCommand, 1, (const UiEventTypeSpec[]){{kUiClassCommand, kUiCommandProcess}},
                        w, nullptr);
  UiShowWindow(w);
  UiSelectWindow(w);
  UiRunAppModalLoopForWindow(w);
  UiDisposeWindow(w);
  return 1;
}

void UiQueueChooserWindow() {
  // When all eight slots are taken, the new answer is dropped without notice.
  if (g_answerCount == kChooserSlots) return;
  g_answerIsPath[g_answerCount] = false;
  g_answerIsWindow[g_answerCount] = true;
  g_answers[g_answerCount].clear();
  ++g_answerCount;
}

UiChooserAnswerKind UiPeekChooserAnswer() {
  if (g_answerCount == 0) return kUiChooserNone;
  if (g_answerIsWindow[0]) return kUiChooserWindow;
  return g_answerIsPath[0] ? kUiChooserPath : kUiChooserCancel;
}

void UiQueueChooserAnswer(const char* path) {
  if (g_answerCount == kChooserSlots) return;
  g_answerIsWindow[g_answerCount] = false;
  g_answerIsPath[g_answerCount] = path != nullptr;
  g_answers[g_answerCount] = path ? path : "";
  ++g_answerCount;
}

// A cancel or window entry is taken like a path but answers false, and only a path is written out.
// The others move forward by swapping strings, so no path is copied.
bool UiTakeChooserAnswer(std::string* path) {
  if (g_answerCount == 0) return false;
  const bool isPath = g_answerIsPath[0];
  if (isPath && path) *path = g_answers[0];
  for (int32_t i = 1; i < g_answerCount; ++i) {
    g_answers[i - 1].swap(g_answers[i]);
    g_answerIsPath[i - 1] = g_answerIsPath[i];
    g_answerIsWindow[i - 1] = g_answerIsWindow[i];
  }
  --g_answerCount;
  return isPath;
}

bool UiTakeChooserAnswer(char* path, int32_t size) {
  std::string answer;
  const bool isPath = UiTakeChooserAnswer(&answer);
  // snprintf cuts the path to size - 1 bytes and always ends it with a NUL.
  if (isPath && path && size > 0) std::snprintf(path, size_t(size), "%s", answer.c_str());
  return isPath;
}

void UiNoteCommandFailure(const char* message) {
  UiSay(message && *message ? message : "a command of the dialog failed");
  ++g_commandFailures;
}

void UiSetMessageHook(UiMessageHook hook) { g_messageHook = hook; }

// A null message becomes "". On stderr, the host's line hook runs first, and the prefix is added
// unless the message already starts with it.
void UiSay(const char* message) {
  if (g_messageHook) {
    g_messageHook(message ? message : "");
  } else {
    UiBeforeStderrLine();
    std::fprintf(stderr, "%s%s\n", UiHasLinePrefix(message) ? "" : kUiLinePrefix, message ? message : "");
  }
}

bool UiHasLinePrefix(const char* line) {
  // sizeof - 1 leaves out the terminator, so only the visible prefix is compared.
  return line && std::strncmp(line, kUiLinePrefix, sizeof kUiLinePrefix - 1) == 0;
}

void UiSetStderrLineHook(UiStderrLineHook hook) { g_stderrLineHook = hook; }

void UiBeforeStderrLine() {
  if (g_stderrLineHook) g_stderrLineHook();
}

int32_t UiCommandFailureCount() { return g_commandFailures; }

void UiSetRandomSeedHook(void (*seed)(uint64_t)) { g_seedHook = seed; }

// The answer is false, and the seed has no effect, when no owner of the random numbers registered
// its seeding.
bool UiSeedRandom(uint64_t seed) {
  if (!g_seedHook) return false;
  g_seedHook(seed);
  return true;
}

int32_t UiLaunchURL(const char* url) {
  if (!url || !*url) return -1;
  // The URL is recorded before opening, so UiLastLaunched shows it even when nothing could open
  // it.
  std::snprintf(g_launched, sizeof g_launched, "%s", url);
  return PlatformOpenWithDesktop(url) == 0 ? 0 : -1;
}

const char* UiLastLaunched() { return g_launched; }
