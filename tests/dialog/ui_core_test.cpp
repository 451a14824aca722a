// The UI layer's core: clipping, handler chains, queued input through
// nested modal loops, timers on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/events.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

// Rect fields are top, left, bottom, right, so the outer clip is rows 5..24 by columns 5..34; once
// the inner clip is popped the ellipse is bounded by the outer clip alone.
TEST(UiCanvas, DrawingStaysInsideNestedClips) {
  UiCanvas cv;
  ASSERT_TRUE(UiCanvasCreate(&cv, 40, 30, kUiWhite));
  UiPushClip(&cv, Rect{5, 5, 25, 35});
  UiPushClip(&cv, Rect{0, 20, 30, 40});  // narrows to columns 20..34
  UiFillRect(&cv, Rect{0, 0, 30, 40}, kUiBlack);
  UiPopClip(&cv);
  UiFillEllipse(&cv, Rect{-10, -10, 50, 50}, UiColor{255, 0, 0, 255});  // only rows 5..24, columns 5..34
  UiPopClip(&cv);
  // The red probes at (21,6) and (6,6) show the ellipse painting over the earlier black fill and
  // reaching the outer clip's corners; each white probe sits one pixel outside an edge of the
  // outer clip.
  struct Probe {
    int x, y;
    UiColor want;
  } probes[] = {{21, 6, {255, 0, 0, 255}}, {34, 24, {255, 0, 0, 255}}, {4, 10, kUiWhite},  {36, 10, kUiWhite},
                {20, 4, kUiWhite},         {20, 25, kUiWhite},         {6, 6, {255, 0, 0, 255}}};
  // Only red and green are compared: red and white differ in green, red and black in red, so two
  // channels tell all three colours apart.
  for (const Probe& p : probes) {
    const UiColor c = UiPixelAt(&cv, p.x, p.y);
    EXPECT_EQ(c.r, p.want.r) << p.x << "," << p.y;
    EXPECT_EQ(c.g, p.want.g) << p.x << "," << p.y;
  }
  UiCanvasDispose(&cv);
}

TEST(UiCanvas, TextIsDrawnFromTheBuiltInFont) {
  UiCanvas cv;
  ASSERT_TRUE(UiCanvasCreate(&cv, 60, 20, kUiWhite));
  EXPECT_EQ(UiTextWidth(""), 0);
  EXPECT_GT(UiTextWidth("W"), UiTextWidth("i"));
  // The 14 is the y given for the text; the check below needs row 17, three rows lower, to stay
  // white across the whole width.
  UiDrawText(&cv, 2, 14, "Hi", kUiBlack);
  int dark = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) dark += UiPixelAt(&cv, x, y).r == 0;
  // Over ten dark pixels anywhere on the canvas counts as the two glyphs having been drawn.
  EXPECT_GT(dark, 10);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(UiPixelAt(&cv, x, 17).r, 255) << "nothing below the descent";
  UiCanvasDispose(&cv);
}

// The handlers push 1, 2 or 3 for themselves; First also pushes 10 or 11 depending on whether the
// rest of the chain returned kUiNoErr.
struct Trace {
  std::vector<int> calls;
};

UiStatus First(UiHandlerCall* call, UiEvent* e, void* data) {
  auto* t = static_cast<Trace*>(data);
  t->calls.push_back(1);
  // This runs every older handler on the child and then the parent's handlers; Second returns
  // kUiNoErr, so First records 10.
  const UiStatus next = UiCallNextEventHandler(call, e);
  t->calls.push_back(next == kUiNoErr ? 10 : 11);
  return kUiEventNotHandled;  // the rest already ran: not run again
}

UiStatus Second(UiHandlerCall*, UiEvent*, void* data) {
  static_cast<Trace*>(data)->calls.push_back(2);
  return kUiNoErr;
}

UiStatus Passes(UiHandlerCall*, UiEvent*, void* data) {
  static_cast<Trace*>(data)->calls.push_back(3);
  return kUiEventNotHandled;
}

// Passes is installed before First on the child, so First, being newest, runs first and reaches
// Passes and the parent's Second only through UiCallNextEventHandler.
TEST(UiEvents, HandlersRunNewestFirstAndCallNextRunsTheRestOnce) {
  UiTarget parent{}, child{};
  child.parent = &parent;
  Trace t;
  const UiEventTypeSpec cmd{kUiClassCommand, kUiCommandProcess};
  const UiEventTypeSpec draw{kUiClassControl, kUiControlDraw};
  UiHandler *h2, *h1, *hp;
  ASSERT_EQ(UiInstallEventHandler(&parent, Second, 1, &cmd, &t, &hp), kUiNoErr);
  ASSERT_EQ(UiInstallEventHandler(&child, Passes, 1, &cmd, &t, &h2), kUiNoErr);
  ASSERT_EQ(UiInstallEventHandler(&child, First, 1, &cmd, &t, &h1), kUiNoErr);
  UiEvent e;
  UiInitEvent(&e, kUiClassCommand, kUiCommandProcess);
  // First returns kUiEventNotHandled, yet the send yields kUiNoErr and the calls show no second 3
  // or 2, so the chain that already ran through call-next is not walked again.
  EXPECT_EQ(UiSendEventToTarget(&e, &child), kUiNoErr);
  EXPECT_EQ(t.calls, (std::vector<int>{1, 3, 2, 10})) << "commands travel up to the parent";
  t.calls.clear();
  UiInitEvent(&e, kUiClassControl, kUiControlDraw);
  // Only Passes takes draw events now, and it declines; the parent is never reached, so the send
  // ends unhandled.
  UiAddEventTypesToHandler(h2, 1, &draw);
  EXPECT_EQ(UiSendEventToTarget(&e, &child), kUiEventNotHandled);
  EXPECT_EQ(t.calls, (std::vector<int>{3})) << "control events stay with the control";
  for (UiHandler* h : {h1, h2, hp}) EXPECT_EQ(UiRemoveEventHandler(h), kUiNoErr);
  // A handler already removed is refused with kUiParamErr.
  EXPECT_EQ(UiRemoveEventHandler(h1), kUiParamErr);
}

TEST(UiEvents, ParametersAreTypedAndBounded) {
  UiEvent e;
  UiInitEvent(&e, kUiClassControl, kUiControlHit);
  const int16_t part = 10;
  ASSERT_EQ(UiSetEventParameter(&e, kUiParamPart, kUiTypeInt16, 2, &part), kUiNoErr);
  int16_t got = 0;
  EXPECT_EQ(UiGetEventParameter(&e, kUiParamPart, kUiTypeInt16, 2, &got), kUiNoErr);
  EXPECT_EQ(got, 10);
  // The parameter exists but as Int16, so asking for UInt32 fails on type before size.
  EXPECT_EQ(UiGetEventParameter(&e, kUiParamPart, kUiTypeUInt32, 4, &got), kUiParamWrongType);
  EXPECT_EQ(UiGetEventParameter(&e, kUiParamText, kUiTypeText, 4, &got), kUiParamNotFound);
  uint8_t big[64] = {};
  // A 64-byte value is refused outright, so text parameters are bounded below that size.
  EXPECT_EQ(UiSetEventParameter(&e, kUiParamText, kUiTypeText, sizeof big, big), kUiParamErr);
}

void CountFire(UiTimer*, void* data) { ++*static_cast<int*>(data); }

// The first argument is the delay to the first fire in seconds and the second the repeat interval;
// kUiForever as the interval means firing once, as the delay means never.
TEST(UiTimers, FireOnTheVirtualClockInOrderAndForeverMeansNever) {
  UiFixture fixture;
  int once = 0, repeating = 0, dormant = 0;
  UiTimer *a, *b, *c;
  ASSERT_EQ(UiInstallTimer(1.0, kUiForever, CountFire, &once, &a), kUiNoErr);
  ASSERT_EQ(UiInstallTimer(0.1, 0.1, CountFire, &repeating, &b), kUiNoErr);
  ASSERT_EQ(UiInstallTimer(kUiForever, kUiForever, CountFire, &dormant, &c), kUiNoErr);
  // The clock advances in milliseconds: the 0.1 s timer fires at 100, 200 … 900, nine times, and
  // the one-second timer is still one unit short.
  UiAdvanceClock(999);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(repeating, 9);
  UiAdvanceClock(1);
  EXPECT_EQ(once, 1);
  UiAdvanceClock(5000);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(dormant, 0);
  UiSetTimerNextFireTime(c, 1.0);  // armed: fires once, a second after now
  // Armed at the clock's current value, the dormant timer fires once within the next 1000 and,
  // with kUiForever as its interval, not again.
  UiAdvanceClock(1000);
  EXPECT_EQ(dormant, 1);
  for (UiTimer* t : {a, b, c}) UiRemoveTimer(t);
  EXPECT_EQ(UiLiveTimerCount(), 0);
}

// An OK button and a Cancel button; each quits its window's loop.
const UiItemDefinition kOkCancel[] = {
    {MakeFourCC("TWPP"), 1, kUiKindPushButton, kUiCommandOK, {60, 110, 80, 180}, 0, 0, 1, "OK", nullptr, 0},
    {MakeFourCC("TWPP"), 2, kUiKindPushButton, kUiCommandCancel, {60, 20, 80, 90}, 0, 0, 1, "Cancel", nullptr, 0},
    {MakeFourCC("TWPP"), 3, kUiKindCheckbox, MakeFourCC("   3"), {10, 10, 30, 150}, 0, 0, 1, "Check", nullptr, 0},
};
const UiWindowDefinition kSmall{"small", "Small", 200, 100, kUiWindowClassMovableModal, 0, kOkCancel, 3};

// The window whose loop a command quits, the last command seen, and a window to open modally on
// the checkbox's command, or null for none.
struct Loop {
  UiWindow* window;
  FourCC last;
  UiWindow* nested;
};

UiStatus QuitOnOkCancel(UiHandlerCall*, UiEvent* e, void* data) {
  auto* loop = static_cast<Loop*>(data);
  UiCommand cmd{};
  // The status is not checked: cmd starts zeroed, so a missing parameter gives command 0, which is
  // declined below.
  UiGetEventParameter(e, kUiParamDirectObject, kUiTypeCommand, sizeof cmd, &cmd);
  loop->last = cmd.commandID;
  if (cmd.commandID == MakeFourCC("   3") && loop->nested) {
    // A second modal window over the first, run from inside its handler.
    Loop inner{loop->nested, 0, nullptr};
    UiHandler* h;
    const UiEventTypeSpec spec{kUiClassCommand, kUiCommandProcess};
    UiInstallEventHandler(&loop->nested->target, QuitOnOkCancel, 1, &spec, &inner, &h);
    UiShowWindow(loop->nested);
    UiSelectWindow(loop->nested);
    // This blocks until the inner window's OK or Cancel quits its loop; the handler is removed
    // before the window is hidden.
    UiRunAppModalLoopForWindow(loop->nested);
    UiRemoveEventHandler(h);
    UiHideWindow(loop->nested);
    return kUiNoErr;
  }
  if (cmd.commandID != kUiCommandOK && cmd.commandID != kUiCommandCancel) return kUiEventNotHandled;
  UiQuitAppModalLoopForWindow(loop->window);
  return kUiNoErr;
}

TEST(UiModalLoop, NestedLoopReturnsToTheOuterWindowAndInputEndsInCancel) {
  UiFixture fixture;
  UiWindow* outer = UiCreateWindow(&kSmall);
  UiWindow* inner = UiCreateWindow(&kSmall);
  ASSERT_TRUE(outer && inner);
  Loop loop{outer, 0, inner};
  const UiEventTypeSpec spec{kUiClassCommand, kUiCommandProcess};
  UiInstallEventHandler(&outer->target, QuitOnOkCancel, 1, &spec, &loop, nullptr);
  UiShowWindow(outer);
  // Click the checkbox (opens the inner window), a click on the outer
  // window while the inner is modal (refused), OK on the inner, then the
  // checkbox's value shows in the outer one and the input runs out.
  fixture.Click(outer, 20, 20);
  fixture.Click(outer, 150, 70);
  fixture.Click(inner, 150, 70);
  UiRunAppModalLoopForWindow(outer);
  EXPECT_EQ(loop.last, kUiCommandCancel) << "the input ran out: the window was cancelled";
  EXPECT_EQ(UiBeepCount(), 1) << "the click outside the modal window beeped";
  UiControl* check;
  ASSERT_EQ(UiGetControlByID(outer, UiControlID{MakeFourCC("TWPP"), 3}, &check), kUiNoErr);
  // The checkbox click still set its value to 1 even though its command ran a whole nested loop.
  EXPECT_EQ(check->value, 1);
  UiDisposeWindow(inner);
  UiDisposeWindow(outer);
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

TEST(UiControls, SliderDragCallsTheActionAndSendsTheCommandOnRelease) {
  UiFixture fixture;
  const UiItemDefinition items[] = {
      {MakeFourCC("TWPP"), 37, kUiKindSlider, MakeFourCC("  37"), {10, 10, 30, 190}, 0, -90, 90, "", nullptr, 0}};
  const UiWindowDefinition def{"slider", "", 200, 40, kUiWindowClassDocument, 0, items, 1};
  UiWindow* w = UiCreateWindow(&def);
  UiShowWindow(w);
  // Static so the captureless lambda below can count through a plain function pointer.
  static int actions;
  actions = 0;
  UiControl* s;
  ASSERT_EQ(UiGetControlByID(w, UiControlID{MakeFourCC("TWPP"), 37}, &s), kUiNoErr);
  s->action = [](UiControl*, int16_t) { ++actions; };
  Loop loop{w, 0, nullptr};
  const UiEventTypeSpec spec{kUiClassCommand, kUiCommandProcess};
  UiInstallEventHandler(&w->target, QuitOnOkCancel, 1, &spec, &loop, nullptr);
  // The press at x 100 lies midway along columns 10..190, where the slider already sits, so only
  // the two moves change the value; the release sends command "  37", which QuitOnOkCancel
  // declines, leaving the loop to end when input runs out.
  fixture.Drag(w, {{100, 20}, {130, 20}, {190, 20}});
  UiRunAppModalLoopForWindow(w);
  EXPECT_EQ(s->value, 90) << "pulled to the maximum past the right end";
  EXPECT_EQ(actions, 2) << "the start point is the middle already";
  UiDisposeWindow(w);
}

}  // namespace

namespace {

struct PickerSeen {
  std::string title, prompt;
};

// On the first call that finds a front window with item 20, records its title and that item's
// title and answers Escape; any other call ends the input.
bool EscapeOnce(void* self, UiInput* out, double) {
  auto* seen = static_cast<PickerSeen*>(self);
  *out = UiInput{};
  UiWindow* w = UiFrontWindow();
  UiControl* prompt = nullptr;
  if (w && seen->title.empty() && UiGetControlByID(w, UiControlID{MakeFourCC("TWPP"), 20}, &prompt) == kUiNoErr) {
    seen->title = w->title;
    seen->prompt = prompt->title;
    out->type = kUiInputKey;
    out->key = kUiKeyEscape;
    return true;
  }
  out->type = kUiInputEnd;
  return true;
}

}  // namespace

// The picker speaks as every other word of the window does: "colour".
TEST(UiWords, TheColourPickerSaysColour) {
  UiFixture fixture;
  PickerSeen seen;
  const UiFrontEnd fe{&seen, EscapeOnce, nullptr, nullptr, nullptr, true};
  UiSetFrontEnd(&fe);
  uint16_t rgb[3] = {0, 0, 0};
  // Escape dismisses the picker, so UiGetColor reports no colour chosen.
  EXPECT_FALSE(UiGetColor(nullptr, rgb));
  EXPECT_EQ(seen.title, "Colours");
  EXPECT_EQ(seen.prompt, "Choose a colour.");
}
