#include "host/dialog/dialog_sdl.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <cstdlib>
#include <cstring>

#include "host/callbacks.h"
#include "host/dialog/display_guard.h"
#include "host/dialog/sdl_calls.h"
#include "host/dialog/sdl_start.h"
#include "host/dialog/x_desktop.h"
#include "host/progress.h"
#include "platform/mac_roman.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/window.h"

#if GYRELLE_HAVE_SDL2
#include <SDL.h>
#include <SDL_syswm.h>

namespace gyhost {

namespace {

constexpr int kWindows = 16;

struct Shown {
  UiWindow* window;
  SDL_Window* sdl;
  SDL_Renderer* renderer;
  SDL_Texture* texture;
  int width, height;
  Uint32 presentedAt;
  bool pending;  // drawn since it was last shown
  // The window's size as the display last told it (as the window library
  // takes the display's news in, before the queue); the size last handed to
  // the layer as the person's, and when.
  int windowWidth, windowHeight;
  int handedWidth, handedHeight;
  Uint32 handedAt;
  // The size of the drawing last sent with a mark (0: none yet), and of the
  // one the display's events last told on the screen: what a person saw
  // when an input came, however far the layer has gone since.
  int markedWidth, markedHeight;
  int shownWidth, shownHeight;
  unsigned long xWindow;  // its window on an X display, 0 elsewhere
  bool mapped;            // shown since it was made or last hidden
  int32_t frontOrder;     // the layer's order of it when it was last raised
  // Another program (or the window manager) destroyed it: the window
  // library must not touch it again, nor wait for it to hide, nor draw
  // into it.
  bool destroyedOutside;
};

// A size the layer could not take when it was handed (a window over the
// dialog waited for an answer, a drag held the input) is handed again this
// often until it takes it.
constexpr Uint32 kResizeAgainMs = 250;

// Rows of a preview arrive one by one; the screen is refreshed at most this
// often, and whatever is pending before the front end waits for input.
constexpr Uint32 kPresentIntervalMs = 40;

// A window manager tells the frame it would put round a window at once;
// one that has not within this long is taken as one that never tells.
constexpr int kFrameAnswerMs = 300;

Shown g_shown[kWindows];
int g_opened = 0;
bool g_quiet = false;
std::string g_displayName;
// The window library's connection to an X display, null elsewhere.
void* g_xDisplay = nullptr;
// Why the dialog is being closed from outside it (a window destroyed, the
// display lost), said once; empty while it is not.
std::string g_closedWhy;
bool g_closedWhySaid = false;
// The dialog's input was ended for that reason: the export the dialog
// runs, which asks between its steps, stops too.
std::atomic<bool> g_closedFromOutside{false};
// A window was destroyed from outside: the window library still counts it
// as its own.
bool g_destroyedOutside = false;
UiFrontEnd g_frontEnd;
SDL_Cursor* g_cursors[3];

Shown* Find(const UiWindow* w) {
  for (Shown& s : g_shown)
    if (s.window == w && s.sdl) return &s;
  return nullptr;
}

Shown* FindSdl(Uint32 id) {
  for (Shown& s : g_shown)
    if (s.sdl && g_sdl.GetWindowID(s.sdl) == id) return &s;
  return nullptr;
}

// A window of ours destroyed by another program or the window manager (not
// closed by its close box, which asks first): the window library is not
// told, and would wait on it for ever. Null when the event is no such news.
Shown* DestroyedOutside(const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT) return nullptr;
  const SDL_SysWMmsg* m = e.syswm.msg;
  if (!m || m->subsystem != SDL_SYSWM_X11 || m->msg.x11.event.type != DestroyNotify) return nullptr;
  for (Shown& s : g_shown)
    if (s.sdl && s.xWindow != 0 && s.xWindow == m->msg.x11.event.xdestroywindow.window) return &s;
  return nullptr;
}

// Watches the display's events as the window library takes them in, before
// they are queued: the plug-in redraws the dialog from its progress
// reports, in the middle of work that reads no input, and a window destroyed
// meanwhile must not be drawn into. That it closes the dialog is left to
// the queued event, in the order of the input (an OK before it stands).
int WatchDestroyed(void*, SDL_Event* e) {
  if (Shown* s = DestroyedOutside(*e)) {
    s->destroyedOutside = true;
    g_destroyedOutside = true;
  }
  return 1;
}

// The window's size as the display says it, the moment the news is taken
// in: a size that came back to an earlier one is a size as much as any
// other, and the layer is handed the last, never one left behind in the
// queue.
int WatchSize(void*, SDL_Event* e) {
  if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 1;
  for (Shown& s : g_shown)
    if (s.sdl && g_sdl.GetWindowID(s.sdl) == e->window.windowID &&
        (s.windowWidth != e->window.data1 || s.windowHeight != e->window.data2)) {
      s.windowWidth = e->window.data1;
      s.windowHeight = e->window.data2;
    }
  return 1;
}

// An input's own time field carries, from the moment the window library
// takes it in, the size of its window's drawing then on the screen (the
// layer's layouts are made from sizes alone): nothing else reads that
// time, and the tag goes wherever the event goes, peeked at or taken.
uint32_t DrawnTag(int width, int height) {
  return width > 0 && height > 0 ? (uint32_t(width & 0xFFFF) << 16) | uint32_t(height & 0xFFFF) : 0;
}

bool DrawnSize(uint32_t tag, int* width, int* height) {
  *width = int(tag >> 16);
  *height = int(tag & 0xFFFF);
  return *width > 0 && *height > 0;
}

// The window an input event is for (0: none, or an event of no window).
Uint32 InputWindowId(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return e.button.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return e.key.windowID;
    case SDL_TEXTINPUT:
      return e.text.windowID;
    case SDL_MOUSEWHEEL:
      return e.wheel.windowID;
    case SDL_DROPFILE:
      return e.drop.windowID;
    default:
      return 0;
  }
}

// Follows what is on the screen through the display's events: a drawing's
// mark, coming back, says its size is shown from there on; each input
// after it is tagged with it. A press made on the old layout while the new
// one was on its way is so told apart from one made on the new.
int WatchDrawn(void*, SDL_Event* e) {
  if (e->type == SDL_SYSWMEVENT) {
    const SDL_SysWMmsg* m = e->syswm.msg;
    unsigned long window = 0;
    int width = 0, height = 0;
    if (m && m->subsystem == SDL_SYSWM_X11 && XDesktopDrawnMark(&m->msg.x11.event, &window, &width, &height))
      for (Shown& s : g_shown)
        if (s.sdl && s.xWindow == window) {
          s.shownWidth = width;
          s.shownHeight = height;
        }
    return 1;
  }
  const Uint32 id = InputWindowId(*e);
  if (id == 0) return 1;
  e->common.timestamp = 0;
  for (const Shown& s : g_shown)
    if (s.sdl && g_sdl.GetWindowID(s.sdl) == id) e->common.timestamp = DrawnTag(s.shownWidth, s.shownHeight);
  return 1;
}

bool Resizable(const Shown& s) { return (s.window->attributes & kUiWindowResizable) != 0; }

bool SizedAsDrawn(const Shown& s) {
  return s.windowWidth == s.window->canvas.width && s.windowHeight == s.window->canvas.height;
}

// The window is given the size the layer draws it at.
void SizeAsDrawn(Shown* s) {
  const UiCanvas& cv = s->window->canvas;
  g_sdl.SetWindowSize(s->sdl, cv.width, cv.height);
  s->windowWidth = s->handedWidth = cv.width;
  s->windowHeight = s->handedHeight = cv.height;
}

void Close(Shown* s) {
  // Hiding or destroying a window the display no longer has would wait for
  // ever for its unmapping (what the display has said since the last look is
  // taken in first); the display that has gone takes no more calls.
  if (!DisplayLost()) g_sdl.PumpEvents();
  if (s->destroyedOutside || DisplayLost()) {
    *s = Shown{};
    return;
  }
  if (s->texture) g_sdl.DestroyTexture(s->texture);
  if (s->renderer) g_sdl.DestroyRenderer(s->renderer);
  if (s->sdl) g_sdl.DestroyWindow(s->sdl);
  *s = Shown{};
}

void Present(Shown* s) {
  // Nothing is drawn into a window that is gone: what the display has said
  // since the last look is taken in first.
  g_sdl.PumpEvents();
  if (s->destroyedOutside) return;
  const UiCanvas& cv = s->window->canvas;
  if (!cv.pixels) return;
  if (!s->texture || s->width != cv.width || s->height != cv.height) {
    if (s->texture) g_sdl.DestroyTexture(s->texture);
    s->texture = g_sdl.CreateTexture(s->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, cv.width, cv.height);
    s->width = cv.width;
    s->height = cv.height;
    // The layer gave the window a size of its own (a script's resize, the
    // least size it keeps to): the window takes it. Not while the person
    // holds a size the layer has not heard of yet (or a layout drawn before
    // it was asked back for an input made on it): that one is handed to it
    // once the inputs waiting are taken.
    const bool heard = s->windowWidth == s->handedWidth && s->windowHeight == s->handedHeight;
    if (!SizedAsDrawn(*s) && (heard || !Resizable(*s))) SizeAsDrawn(s);
  }
  if (!s->texture) EndRunForDrawingMemory();
  g_sdl.UpdateTexture(s->texture, nullptr, cv.pixels, cv.width * 4);
  // Drawn at its own size, never stretched to the window's: what shows
  // under the pointer is what a click there reaches, even in the moment
  // between a resize and the layout for it.
  const SDL_Rect whole{0, 0, cv.width, cv.height};
  g_sdl.SetRenderDrawColor(s->renderer, 232, 232, 232, 255);
  g_sdl.RenderClear(s->renderer);
  g_sdl.RenderCopy(s->renderer, s->texture, nullptr, &whole);
  // The window's own image, made again at each new size, is had as the
  // drawing is done: without it nothing reaches the window.
  if (g_sdl.RenderFlush(s->renderer) < 0) EndRunForDrawingMemory();
  g_sdl.RenderPresent(s->renderer);
  // A new size drawn is marked: the display tells back where in its
  // stream of input the drawing reached the screen. Without such a mark
  // it is taken as shown at once.
  if (cv.width != s->markedWidth || cv.height != s->markedHeight) {
    s->markedWidth = cv.width;
    s->markedHeight = cv.height;
    if (!s->xWindow || !XDesktopMarkDrawn(g_xDisplay, s->xWindow, cv.width, cv.height)) {
      s->shownWidth = cv.width;
      s->shownHeight = cv.height;
    }
  }
  s->presentedAt = g_sdl.GetTicks();
  s->pending = false;
}

void PresentPending() {
  for (Shown& s : g_shown)
    if (s.sdl && s.pending) Present(&s);
}

// Where no window manager gives the keyboard (a bare X server, a kiosk),
// the front end gives it: else the keys go to no one once the window that
// had them closes.
bool NoManagerGivesTheKeyboard() { return g_xDisplay && !XDesktopHasManager(g_xDisplay); }

void GiveKeyboard(Shown* s) {
  // Asking the display about a window manager costs a round trip: the
  // focus already there answers first.
  if (s && s->sdl && !s->destroyedOutside && s->mapped && g_sdl.GetKeyboardFocus() != s->sdl &&
      NoManagerGivesTheKeyboard())
    g_sdl.SetWindowInputFocus(s->sdl);
}

// A window that waits for an answer, brought forward: back from where the
// window manager hid it (minimised, on another workspace), raised, and
// given the keyboard.
void BringForward(Shown* s) {
  if (s->xWindow && XDesktopWindowHidden(g_xDisplay, s->xWindow)) XDesktopBringBack(g_xDisplay, s->xWindow);
  g_sdl.RaiseWindow(s->sdl);
  GiveKeyboard(s);
}

// The window in front of the others shown, `gone` aside: the one that
// takes the keyboard when a window over it closes.
Shown* FrontShown(const Shown* gone) {
  Shown* front = nullptr;
  for (Shown& s : g_shown)
    if (&s != gone && s.sdl && s.mapped && !s.destroyedOutside && s.window->windowClass != kUiWindowClassMenu &&
        (!front || s.window->frontOrder > front->window->frontOrder))
      front = &s;
  return front;
}

// A window opened over this one is shown, and waits for an answer.
bool Covered(const Shown& under) {
  for (const Shown& s : g_shown)
    if (s.sdl && s.mapped && !s.destroyedOutside && s.window->owner == under.window &&
        s.window->windowClass != kUiWindowClassMenu)
      return true;
  return false;
}

// A window of the layer made on the display, not shown yet. The dialog's
// own is an ordinary window; one opened over another (an alert, a sheet, a
// chooser, the progress window, the colour picker) is a dialog transient
// for it, which a window manager keeps above it and moves with it, so that
// a click on the window under it never hides it. Null when the display
// refuses it.
// What the window manager is told a window is before it first sees it: a
// dialog when it stands over another, else an ordinary window.
void HintWindowType(bool overAnother) {
  g_sdl.SetHint(SDL_HINT_X11_WINDOW_TYPE, overAnother ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
}

Shown* Make(UiWindow* w) {
  Shown* s = nullptr;
  for (Shown& slot : g_shown)
    if (!slot.sdl) {
      s = &slot;
      break;
    }
  if (!s) return nullptr;
  const bool menu = w->windowClass == kUiWindowClassMenu;
  const Shown* owner = !menu && w->owner ? Find(w->owner) : nullptr;
  if (owner && owner->destroyedOutside) owner = nullptr;
  // The title bar shows the window's words (Mac Roman in the layer).
  char title[kUiTitleBytes * 3 + 1];
  MacRomanToUtf8(w->title[0] ? w->title : w->name, title, sizeof title);
  // Made hidden: what it is and what it stands over are told before a
  // window manager first sees it. The layer's global coordinates are the
  // screen's: a window opens where the layer put it (an alert centred on
  // its parent, a menu over its popup).
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (menu) flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR | SDL_WINDOW_ALWAYS_ON_TOP;
  if (w->attributes & kUiWindowResizable) flags |= SDL_WINDOW_RESIZABLE;
  HintWindowType(owner != nullptr);
  s->sdl = g_sdl.CreateWindow(title, w->bounds.left, w->bounds.top, w->canvas.width, w->canvas.height, flags);
  if (!s->sdl) EndRunForDrawingMemory();
  if (owner) g_sdl.SetWindowModalFor(s->sdl, owner->sdl);
  if (w->attributes & kUiWindowResizable) g_sdl.SetWindowMinimumSize(s->sdl, w->minWidth, w->minHeight);
  // All its picture needs is had before it shows: a window that cannot be
  // drawn never opens black.
  s->renderer = g_sdl.CreateRenderer(s->sdl, -1, SDL_RENDERER_SOFTWARE);
  if (!s->renderer) EndRunForDrawingMemory();
  s->texture = g_sdl.CreateTexture(s->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w->canvas.width,
                                   w->canvas.height);
  if (!s->texture) EndRunForDrawingMemory();
  s->width = w->canvas.width;
  s->height = w->canvas.height;
  s->window = w;
  s->windowWidth = s->handedWidth = w->canvas.width;
  s->windowHeight = s->handedHeight = w->canvas.height;
  // Nothing drawn yet: an input comes on the layout the layer has.
  s->shownWidth = w->canvas.width;
  s->shownHeight = w->canvas.height;
  s->presentedAt = g_sdl.GetTicks() - kPresentIntervalMs;
  ++g_opened;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (g_sdl.GetWindowWMInfo(s->sdl, &info) && info.subsystem == SDL_SYSWM_X11) {
    s->xWindow = info.info.x11.window;
    g_xDisplay = info.info.x11.display;
    WatchDisplay(info.info.x11.display, g_displayName.c_str());
  }
  return s;
}

void ShowWindow(UiWindow* w) {
  Shown* s = Find(w);
  // A window the display no longer has is not shown or hidden again: the
  // window library would wait for ever for it to map or unmap.
  if (s && !w->visible) g_sdl.PumpEvents();
  if (s && s->destroyedOutside) return;
  if (!w->visible) {
    if (s) g_sdl.HideWindow(s->sdl);
    if (s) s->mapped = false;
    if (s && w->windowClass != kUiWindowClassMenu) GiveKeyboard(FrontShown(s));
    return;
  }
  // Only the dialog's own window is named as it opens, for a person at
  // another screen or a script waiting for it: the windows opened over it
  // (menus, sheets, choosers, the progress window, alerts whose texts are
  // told already) come and go without a line.
  bool overAnother = false;
  for (const Shown& other : g_shown) overAnother = overAnother || (other.sdl && &other != s);
  const bool made = !s;
  if (made && !(s = Make(w))) return;
  if (!s->mapped) {
    // The window library waits until the window manager shows it, which
    // may take as long as the person likes (a tiling desktop shows it once
    // its workspace is looked at): a stop still ends that wait.
    DisplayAwaitsManager(true);
    g_sdl.ShowWindow(s->sdl);
    DisplayAwaitsManager(false);
    s->mapped = true;
    if (made) s->frontOrder = w->frontOrder;
  }
  if (made && !g_quiet && !overAnother) WriteMessageLine(("gyrelle: opened " + UiWindowWords(w) + " on the display").c_str());
  // Brought forward by the layer (opened, or waiting for an answer while
  // the window under it was pressed): raised, and given the keyboard.
  if (s->frontOrder != w->frontOrder && w->windowClass != kUiWindowClassMenu) BringForward(s);
  // Opened: it takes the keyboard, as a window manager would give it.
  if (made && w->windowClass != kUiWindowClassMenu) GiveKeyboard(s);
  s->frontOrder = w->frontOrder;
  s->pending = true;
  if (g_sdl.GetTicks() - s->presentedAt >= kPresentIntervalMs) Present(s);
}

void WindowChanged(void*, UiWindow* w) {
  if (!w || !g_closedWhy.empty() || DisplayLost()) return;
  Guarded([w] { ShowWindow(w); });
}

void WindowGone(void*, UiWindow* w) {
  if (Shown* s = Find(w)) Guarded([s] {
      const bool menu = s->window->windowClass == kUiWindowClassMenu;
      Close(s);
      // The keyboard goes back to the window under it.
      if (!menu) GiveKeyboard(FrontShown(nullptr));
    });
  // The display lost during the call: the window is forgotten all the same.
  if (Shown* s = Find(w)) *s = Shown{};
}

bool SetClipboard(void*, const char* roman) {
  char utf8[kUiTitleBytes * 3 + 1];
  MacRomanToUtf8(roman, utf8, sizeof utf8);
  bool set = false;
  Guarded([&] { set = g_sdl.SetClipboardText(utf8) == 0; });
  return set;
}

bool GetClipboard(void*, char* text, int32_t size) {
  char* utf8 = nullptr;
  if (!Guarded([&] { utf8 = g_sdl.HasClipboardText() ? g_sdl.GetClipboardText() : nullptr; }) || !utf8) return false;
  // Only what the fields can show: printable ASCII, up to the first line end.
  int32_t n = 0;
  for (const char* c = utf8; *c && *c != '\n' && *c != '\r' && n + 1 < size; ++c)
    if (uint8_t(*c) >= 32 && uint8_t(*c) < 127) text[n++] = *c;
  text[n] = 0;
  g_sdl.free(utf8);
  return true;
}

void CursorChanged(void*, int32_t cursor) {
  const int i = cursor == kUiCursorOpenHand || cursor == kUiCursorClosedHand ? 1 : cursor == kUiCursorWatch ? 2 : 0;
  if (g_cursors[i]) Guarded([i] { g_sdl.SetCursor(g_cursors[i]); });
}

uint32_t Modifiers(Uint16 mod) {
  uint32_t m = 0;
  if (mod & KMOD_ALT) m |= kUiOptionKeyBit;
  if (mod & KMOD_CTRL) m |= kUiControlKeyBit;
  if (mod & KMOD_SHIFT) m |= kUiShiftKeyBit;
  if (mod & KMOD_GUI) m |= kUiCommandKeyBit;
  return m;
}

bool Translate(const SDL_Event& e, UiInput* out) {
  *out = UiInput{};
  switch (e.type) {
    case SDL_QUIT:
      out->type = kUiInputEnd;
      return true;
    case SDL_SYSWMEVENT:
      if (const Shown* s = DestroyedOutside(e); s && g_closedWhy.empty())
        g_closedWhy = UiWindowWords(s->window) + " was closed by another program";
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      Shown* s = FindSdl(e.button.windowID);
      if (!s || e.button.button != SDL_BUTTON_LEFT) return false;
      out->type = e.type == SDL_MOUSEBUTTONDOWN ? kUiInputMouseDown : kUiInputMouseUp;
      out->window = s->window;
      out->where = UiPoint{float(e.button.x), float(e.button.y)};
      out->modifiers = Modifiers(Uint16(g_sdl.GetModState()));
      return true;
    }
    case SDL_MOUSEMOTION: {
      Shown* s = FindSdl(e.motion.windowID);
      if (!s) return false;
      out->type = kUiInputMouseMove;
      out->window = s->window;
      out->where = UiPoint{float(e.motion.x), float(e.motion.y)};
      out->modifiers = Modifiers(Uint16(g_sdl.GetModState()));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      Shown* s = FindSdl(e.wheel.windowID);
      if (!s || e.wheel.y == 0) return false;
      int x = 0, y = 0;
      g_sdl.GetMouseState(&x, &y);
      out->type = kUiInputWheel;
      out->window = s->window;
      out->where = UiPoint{float(x), float(y)};
      out->wheel = e.wheel.y > 0 ? -1 : 1;
      return true;
    }
    case SDL_KEYDOWN: {
      Shown* s = FindSdl(e.key.windowID);
      if (!s) return false;
      const struct {
        SDL_Keycode sym;
        int32_t key;
      } keys[] = {{SDLK_RETURN, kUiKeyReturn}, {SDLK_KP_ENTER, kUiKeyReturn}, {SDLK_ESCAPE, kUiKeyEscape},
                  {SDLK_TAB, kUiKeyTab},       {SDLK_BACKSPACE, kUiKeyBackspace}, {SDLK_UP, kUiKeyUp},
                  {SDLK_DOWN, kUiKeyDown},     {SDLK_LEFT, kUiKeyLeft},           {SDLK_RIGHT, kUiKeyRight},
                  {SDLK_HOME, kUiKeyHome},     {SDLK_END, kUiKeyEnd},             {SDLK_DELETE, kUiKeyDelete},
                  {SDLK_PAGEUP, kUiKeyPageUp}, {SDLK_PAGEDOWN, kUiKeyPageDown}};
      // With Control (or the Super key), letters are commands: select all, copy, cut, paste.
      const bool commandLetter = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && e.key.keysym.sym >= SDLK_a &&
                                 e.key.keysym.sym <= SDLK_z;
      if (commandLetter) {
        int x = 0, y = 0;
        g_sdl.GetMouseState(&x, &y);
        out->type = kUiInputKey;
        out->window = s->window;
        out->key = int32_t(e.key.keysym.sym);
        out->where = UiPoint{float(x), float(y)};
        out->modifiers = Modifiers(e.key.keysym.mod);
        return true;
      }
      for (const auto& k : keys)
        if (e.key.keysym.sym == k.sym) {
          int x = 0, y = 0;
          g_sdl.GetMouseState(&x, &y);
          out->type = kUiInputKey;
          out->window = s->window;
          out->key = k.key;
          out->where = UiPoint{float(x), float(y)};
          out->modifiers = Modifiers(e.key.keysym.mod);
          return true;
        }
      return false;
    }
    case SDL_TEXTINPUT: {
      Shown* s = FindSdl(e.text.windowID);
      if (!s) return false;
      out->type = kUiInputText;
      out->window = s->window;
      // Only ASCII reaches the Mac Roman fields (the font has no more).
      int n = 0;
      for (const char* c = e.text.text; *c && n + 1 < int(sizeof out->text); ++c)
        if (uint8_t(*c) < 128) out->text[n++] = *c;
      return n > 0;
    }
    case SDL_DROPFILE: {
      // A file from the desktop: let go over the window under the pointer.
      static std::string dropped;
      dropped = e.drop.file ? e.drop.file : "";
      g_sdl.free(e.drop.file);
      Shown* s = FindSdl(e.drop.windowID);
      if (!s || dropped.empty()) return false;
      int x = 0, y = 0;
      g_sdl.GetMouseState(&x, &y);
      out->type = kUiInputDropFile;
      out->window = s->window;
      out->where = UiPoint{float(x), float(y)};
      out->path = dropped.c_str();
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        Shown* s = FindSdl(e.window.windowID);
        if (!s) return false;
        // Closing a window is its Cancel.
        out->type = kUiInputKey;
        out->window = s->window;
        out->key = kUiKeyEscape;
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
        if (Shown* s = FindSdl(e.window.windowID)) Present(s);
      if (e.window.event == SDL_WINDOWEVENT_MOVED)
        if (Shown* s = FindSdl(e.window.windowID)) {
          // Where the person or the window manager put it (inside its
          // frame): the plug-in's layer opens menus and alerts from there.
          out->type = kUiInputMoved;
          out->window = s->window;
          out->where = UiPoint{float(e.window.data1), float(e.window.data2)};
          return true;
        }
      // Sizes are taken as the display tells them (WatchSize) and handed
      // on once they rest (RestedResize).
      return false;
    default:
      return false;
  }
}

// Everything drawn and not yet shown goes on the screen now.
void ShowNow(void*) {
  if (!g_closedWhy.empty() || DisplayLost()) return;
  Guarded([] { PresentPending(); });
}

// Work outside the event loop (a preview) asks this often at most whether
// the display has news of a window closed or taken away, or of its Cancel.
constexpr Uint32 kEndingLookMs = 20;
// Of the keys and presses waiting, so many are kept for the layer to read.
constexpr int kWaitingKept = 64;

// An input taken from the queue that waits for the layout that was drawn
// when it came (handed to the layer first): the next input.
bool g_holding = false;
UiInput g_held;
// A press was taken and its release not yet: the layer tracks it, and a
// size handed meanwhile would be passed over until handed again.
bool g_pressTaken = false;

// The size the layer lays `s` out at for a window size the display told:
// no smaller than its least; a window that is not resizable keeps its own.
void LaidOutSize(const Shown& s, int width, int height, int* laidWidth, int* laidHeight) {
  const UiCanvas& cv = s.window->canvas;
  *laidWidth = Resizable(s) ? std::max<int>(width, s.window->minWidth) : cv.width;
  *laidHeight = Resizable(s) ? std::max<int>(height, s.window->minHeight) : cv.height;
}

// The window has a size the layer does not draw it at yet (its last one,
// whether rested or not): in `out`, that size as an input.
bool LayoutDue(const Shown& s, UiInput* out) {
  if (!s.sdl || s.destroyedOutside || !Resizable(s)) return false;
  int width = 0, height = 0;
  LaidOutSize(s, s.windowWidth, s.windowHeight, &width, &height);
  if (width == s.window->canvas.width && height == s.window->canvas.height) return false;
  *out = UiInput{};
  out->type = kUiInputResize;
  out->window = s.window;
  out->where = UiPoint{float(width), float(height)};
  return true;
}

// What the last look at the queue found: a close of one of the windows (or
// a quit), and the keys and presses waiting, as the layer's input, with the
// layouts the loop hands before them: the one each was made on, where the
// layer has another by then, and at the last the size a window was given
// and not laid out at yet. Nothing is taken from the queue: the loop takes
// it, in its order, and a close there is still its window's Cancel. Between
// two looks the last answer stands: what was seen waits in the queue until
// the loop takes it, and the loop's taking of input looks anew.
Uint32 g_lookedAt = 0;
bool g_lookClosing = false;
UiInput g_lookWaiting[kWaitingKept];
int g_lookWaitingCount = 0;

void LookAtQueue() {
  const Uint32 now = g_sdl.GetTicks();
  if (g_lookedAt != 0 && now - g_lookedAt < kEndingLookMs) return;
  g_lookedAt = now == 0 ? 1 : now;
  bool closing = false;
  int waiting = 0;
  Guarded([&closing, &waiting] {
    g_sdl.PumpEvents();
    SDL_Event queued[64];
    const int quits = g_sdl.PeepEvents(queued, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT);
    closing = quits > 0;
    const int n = g_sdl.PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n && !closing; ++i)
      closing = queued[i].window.event == SDL_WINDOWEVENT_CLOSE && FindSdl(queued[i].window.windowID);
    // Keys and presses in their order: whether a Cancel is among them is
    // the layer's to tell (which window takes input, where its button is).
    // The one held for its layout comes first (that layout is the layer's
    // already); room is kept for the layouts.
    if (g_holding) g_lookWaiting[waiting++] = g_held;
    // The layout each window will have as the loop comes to each input.
    int laidWidth[kWindows], laidHeight[kWindows];
    for (int w = 0; w < kWindows; ++w) {
      laidWidth[w] = g_shown[w].sdl ? g_shown[w].window->canvas.width : 0;
      laidHeight[w] = g_shown[w].sdl ? g_shown[w].window->canvas.height : 0;
    }
    const int m = g_sdl.PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEBUTTONUP);
    for (int i = 0; i < m && waiting < kWaitingKept - 2 * kWindows; ++i) {
      const Uint32 type = queued[i].type;
      UiInput in;
      if ((type != SDL_KEYDOWN && type != SDL_MOUSEBUTTONDOWN && type != SDL_MOUSEBUTTONUP) ||
          !Translate(queued[i], &in))
        continue;
      const Shown* s = Find(in.window);
      const int w = s ? int(s - g_shown) : -1;
      int drawnWidth = 0, drawnHeight = 0;
      if (w >= 0 && Resizable(*s) && DrawnSize(queued[i].common.timestamp, &drawnWidth, &drawnHeight) &&
          (drawnWidth != laidWidth[w] || drawnHeight != laidHeight[w])) {
        g_lookWaiting[waiting] = UiInput{};
        g_lookWaiting[waiting].type = kUiInputResize;
        g_lookWaiting[waiting].window = s->window;
        g_lookWaiting[waiting++].where = UiPoint{float(drawnWidth), float(drawnHeight)};
        laidWidth[w] = drawnWidth;
        laidHeight[w] = drawnHeight;
      }
      g_lookWaiting[waiting++] = in;
    }
    // A new size is laid out once the inputs before it are taken.
    for (const Shown& s : g_shown) {
      UiInput resize;
      if (LayoutDue(s, &resize)) g_lookWaiting[waiting++] = resize;
    }
  });
  g_lookClosing = closing;
  g_lookWaitingCount = waiting;
}

// Whether the dialog's input is about to end: a stop asked for, the display
// gone or a window destroyed from outside (the event watch marks it as the
// display's news is taken in), or a close of one of the windows waiting in
// the queue.
bool Ending(void*) {
  if (InterruptRequested() || DisplayLost() || !g_closedWhy.empty() || g_destroyedOutside) return true;
  LookAtQueue();
  return g_lookClosing || DisplayLost() || g_destroyedOutside;
}

int32_t Waiting(void*, UiInput* out, int32_t max) {
  if (DisplayLost()) return 0;
  LookAtQueue();
  const int n = std::min(int(std::max<int32_t>(max, 0)), g_lookWaitingCount);
  std::copy(g_lookWaiting, g_lookWaiting + n, out);
  return n;
}

// A size the window was given, as an input, at once: the one it has now,
// whatever came before it, kept to the layer's least size (the window
// is asked once to take that one; a window that is not resizable, its
// own). One the layer did not take (a window over it waited for an answer,
// a drag held the input) is handed again a little later; once the layer
// draws it, nothing more is asked, even of a window manager that keeps the
// window smaller.
bool SizeToHand(UiInput* out) {
  if (g_pressTaken && (g_sdl.GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK)) return false;
  const Uint32 now = g_sdl.GetTicks();
  for (Shown& s : g_shown) {
    if (!s.sdl || s.destroyedOutside || SizedAsDrawn(s)) continue;
    const bool unheard = s.windowWidth != s.handedWidth || s.windowHeight != s.handedHeight;
    const UiCanvas& cv = s.window->canvas;
    const int width = Resizable(s) ? std::max<int>(s.windowWidth, s.window->minWidth) : cv.width;
    const int height = Resizable(s) ? std::max<int>(s.windowHeight, s.window->minHeight) : cv.height;
    if (unheard && (width != s.windowWidth || height != s.windowHeight)) g_sdl.SetWindowSize(s.sdl, width, height);
    if (width == cv.width && height == cv.height) {
      s.handedWidth = s.windowWidth;
      s.handedHeight = s.windowHeight;
      continue;
    }
    if (!unheard && now - s.handedAt < kResizeAgainMs) continue;
    s.handedWidth = s.windowWidth;
    s.handedHeight = s.windowHeight;
    s.handedAt = now == 0 ? 1 : now;
    *out = UiInput{};
    out->type = kUiInputResize;
    out->window = s.window;
    out->where = UiPoint{float(width), float(height)};
    return true;
  }
  return false;
}

bool InputQueued() {
  SDL_Event e;
  return g_sdl.PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_MOUSEWHEEL) > 0;
}

// A signal's flag is looked at least this often while the dialog waits.
constexpr int kInterruptPollMs = 50;

// Closed from outside (a window destroyed, the display gone or silent), or
// a stop asked for: every window goes as its Cancel would, at once. The
// reason is said once; a stop asked for is told by the host.
bool ClosingFromOutside(UiInput* out) {
  if (DisplayLost() && g_closedWhy.empty()) g_closedWhy = DisplayLostWhy();
  if (g_closedWhy.empty() && !InterruptRequested()) return false;
  DisplayHurry();
  // Seen here, in the order of the input: a window destroyed just after its
  // OK was taken leaves the run as accepted.
  if (!g_closedWhy.empty()) g_closedFromOutside = true;
  if (!g_closedWhy.empty() && !g_closedWhySaid && !InterruptRequested()) {
    g_closedWhySaid = true;
    WriteMessageLine(("gyrelle: " + g_closedWhy + ": the dialog is cancelled").c_str());
  }
  *out = UiInput{};
  out->type = kUiInputQuit;
  return true;
}

// A press, a release, a key or the wheel acts on the layout that was on
// the screen when it came (its tag), whatever the layer has laid out since:
// when the layer has another, that one is handed first and the input held
// for the next ask. The window's own size is handed again once no input is
// waiting.
void LayOutAsDrawn(uint32_t tag, UiInput* in) {
  const bool placed = in->type == kUiInputMouseDown || in->type == kUiInputMouseUp || in->type == kUiInputKey ||
                      in->type == kUiInputText || in->type == kUiInputWheel || in->type == kUiInputDropFile;
  Shown* s = placed ? Find(in->window) : nullptr;
  int width = 0, height = 0;
  if (!s || s->destroyedOutside || !Resizable(*s) || !DrawnSize(tag, &width, &height)) return;
  if (width == s->window->canvas.width && height == s->window->canvas.height) return;
  g_held = *in;
  g_holding = true;
  const Uint32 now = g_sdl.GetTicks();
  s->handedWidth = width;
  s->handedHeight = height;
  s->handedAt = now == 0 ? 1 : now;
  *in = UiInput{};
  in->type = kUiInputResize;
  in->window = s->window;
  in->where = UiPoint{float(width), float(height)};
}

bool NextFromDisplay(UiInput* out, double waitMs) {
  PresentPending();
  SDL_Event e;
  const int timeout = waitMs < 0 ? 100 : int(waitMs);
  const Uint32 start = g_sdl.GetTicks();
  for (;;) {
    if (ClosingFromOutside(out)) return true;
    DisplayStillAnswering();
    // A new size is laid out, and drawn before the next input is taken,
    // once the inputs waiting are taken: each acts on the layout drawn when
    // it came, which for those is the one the layer has.
    if (!InputQueued() && SizeToHand(out)) return true;
    const Uint32 spent = g_sdl.GetTicks() - start;
    int wait = waitMs < 0 ? timeout : (timeout > int(spent) ? timeout - int(spent) : 0);
    wait = std::min(wait, kInterruptPollMs);
    if (!g_sdl.WaitEventTimeout(&e, wait)) {
      if (waitMs >= 0 && g_sdl.GetTicks() - start >= Uint32(timeout)) return false;
      continue;
    }
    if (Translate(e, out)) {
      // A press taken gives its window the keyboard, as a window manager
      // would (one only looked at in the queue does not); one on a window
      // under another that waits brings that one forward instead (the
      // layer's).
      if (out->type == kUiInputMouseDown) {
        Shown* s = FindSdl(e.button.windowID);
        if (s && s->window->windowClass != kUiWindowClassMenu && !Covered(*s)) GiveKeyboard(s);
      }
      if (out->type == kUiInputMouseDown || out->type == kUiInputMouseUp)
        g_pressTaken = out->type == kUiInputMouseDown;
      LayOutAsDrawn(e.common.timestamp, out);
      return true;
    }
    if (waitMs >= 0 && g_sdl.GetTicks() - start >= Uint32(timeout)) return false;
  }
}

bool Next(void*, UiInput* out, double waitMs) {
  g_lookedAt = 0;
  if (ClosingFromOutside(out)) return true;
  if (g_holding) {
    g_holding = false;
    *out = g_held;
    // Its window gone meanwhile, it is for no other.
    if (!Find(out->window)) *out = UiInput{};
    return true;
  }
  bool got = false;
  if (Guarded([&] { got = NextFromDisplay(out, waitMs); })) return got;
  // The display was lost on the way: the input ends here.
  return ClosingFromOutside(out);
}

bool ScreenBounds(void*, const UiWindow* w, Rect* out) {
  const Shown* s = w ? Find(w) : nullptr;
  SDL_Rect usable;
  bool known = false;
  Guarded([&] {
    const int display = s ? g_sdl.GetWindowDisplayIndex(s->sdl) : 0;
    known = display >= 0 && g_sdl.GetDisplayUsableBounds(display, &usable) == 0;
  });
  if (!known) return false;
  *out = Rect{int16_t(usable.y), int16_t(usable.x), int16_t(usable.y + usable.h), int16_t(usable.x + usable.w)};
  return true;
}

// The frame the window manager puts round a window of this kind, asked
// with a window of the kind that is never shown (the window itself is made
// only as it is shown, at the size the layer fits to the screen). Asked
// once a kind: the manager's frames do not change within a run.
bool FrameExtents(void*, const UiWindow* w, Rect* out) {
  const bool overAnother = w && w->owner;
  const bool resizable = w && (w->attributes & kUiWindowResizable);
  struct Frame {
    int state;  // 0: not asked yet, 1: told, -1: not told
    Rect sides;
  };
  static Frame frames[2][2] = {};
  Frame& frame = frames[overAnother][resizable];
  if (frame.state == 0) {
    long extents[4] = {};
    bool known = false;
    Guarded([&] {
      HintWindowType(overAnother);
      SDL_Window* probe =
          g_sdl.CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | (resizable ? SDL_WINDOW_RESIZABLE : 0));
      if (!probe) return;
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (g_sdl.GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) {
        WatchDisplay(info.info.x11.display, g_displayName.c_str());
        known = XDesktopFrameExtents(info.info.x11.display, info.info.x11.window, kFrameAnswerMs, extents);
      }
      g_sdl.DestroyWindow(probe);
    });
    const auto side = [](long v) { return int16_t(std::clamp<long>(v, 0, 1000)); };
    frame = Frame{known ? 1 : -1, Rect{side(extents[2]), side(extents[0]), side(extents[3]), side(extents[1])}};
  }
  if (frame.state < 0) return false;
  *out = frame.sides;
  return true;
}

void StopNow() {
  for (Shown& s : g_shown)
    if (s.sdl) Close(&s);
  for (SDL_Cursor*& c : g_cursors)
    if (c) g_sdl.FreeCursor(c), c = nullptr;
  g_sdl.Quit();
}

// At exit. A window another program destroyed is still in the window
// library's list, and closing it there would wait for ever: the process
// ends without that courtesy then, as after a lost display.
void Stop() {
  DisplayHurry();
  if (g_destroyedOutside || !g_closedWhy.empty() || DisplayLost()) return;
  Guarded([] { StopNow(); });
}

// What follows the library's start on its connection: the handlers, the
// display's own events, cursors, text input.
void SetUpDisplay() {
  if (std::strcmp(g_sdl.GetCurrentVideoDriver(), "x11") == 0) {
    InstallDisplayHandlers();
    // The display's own events reach the front end too: a window destroyed
    // from outside is seen only there.
    g_sdl.EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    g_sdl.AddEventWatch(WatchDestroyed, nullptr);
  }
  g_sdl.AddEventWatch(WatchSize, nullptr);
  g_sdl.AddEventWatch(WatchDrawn, nullptr);
  g_cursors[0] = g_sdl.CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  g_cursors[1] = g_sdl.CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  g_cursors[2] = g_sdl.CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  g_sdl.StartTextInput();
  // The press that brings a window forward acts as well, as in every other
  // program on the desktop: the window library would drop a press that
  // comes just after the window took the focus.
  g_sdl.SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

}  // namespace

const void* StartSdlFrontEnd(bool quiet, const char* display, int tryForMs, int answerMs, std::string* why) {
  static bool started = false;
  if (started) return &g_frontEnd;
  // A start given up on a silent server left the library half made.
  static std::string givenUp;
  if (!givenUp.empty()) {
    *why = givenUp;
    return nullptr;
  }
  static std::string unloadable;
  static const bool loaded = LoadSdl(&unloadable);
  if (!loaded) {
    *why = unloadable;
    return nullptr;
  }
  bool broken = false;
  if (!StartVideo(display, tryForMs, answerMs, why, &broken)) {
    if (broken) givenUp = *why;
    return nullptr;
  }
  g_quiet = quiet;
  g_displayName = display ? display : "";
  SetDisplayQuiet(quiet);
  if (!Guarded([] { SetUpDisplay(); })) {
    *why = "the X server there went away as the window opened";
    givenUp = *why;
    return nullptr;
  }
  started = true;
  std::atexit(Stop);
  g_frontEnd = UiFrontEnd{nullptr, Next, WindowChanged, WindowGone, CursorChanged, true, SetClipboard, GetClipboard,
                          ScreenBounds, ShowNow, Ending, Waiting, FrameExtents};
  return &g_frontEnd;
}

int SdlWindowsOpened() { return g_opened; }

bool SdlDialogClosedFromOutside() { return g_closedFromOutside; }

}  // namespace gyhost

#else

namespace gyhost {
const void* StartSdlFrontEnd(bool, const char*, int, int, std::string* why) {
  *why = "gyrelle was built without SDL2";
  return nullptr;
}
int SdlWindowsOpened() { return 0; }
bool SdlDialogClosedFromOutside() { return false; }
}  // namespace gyhost

#endif
