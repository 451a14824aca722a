#include "host/dialog/x_desktop.h"

#if GYRELLE_HAVE_SDL2
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <time.h>

namespace gyhost {

namespace {

struct Xlib {
  decltype(&XInternAtom) internAtom;
  decltype(&XGetWindowProperty) getWindowProperty;
  decltype(&XFree) free;
  decltype(&XSendEvent) sendEvent;
  decltype(&XFlush) flush;
  decltype(&XDefaultRootWindow) defaultRoot;
  decltype(&XMapRaised) mapRaised;
  decltype(&XGetWindowAttributes) getWindowAttributes;
};

// The window library's Xlib, never one loaded for this alone.
const Xlib* Bound() {
  static const Xlib bound = [] {
    Xlib x{};
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) return x;
    x.internAtom = reinterpret_cast<decltype(x.internAtom)>(dlsym(lib, "XInternAtom"));
    x.getWindowProperty = reinterpret_cast<decltype(x.getWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
    x.free = reinterpret_cast<decltype(x.free)>(dlsym(lib, "XFree"));
    x.sendEvent = reinterpret_cast<decltype(x.sendEvent)>(dlsym(lib, "XSendEvent"));
    x.flush = reinterpret_cast<decltype(x.flush)>(dlsym(lib, "XFlush"));
    x.defaultRoot = reinterpret_cast<decltype(x.defaultRoot)>(dlsym(lib, "XDefaultRootWindow"));
    x.mapRaised = reinterpret_cast<decltype(x.mapRaised)>(dlsym(lib, "XMapRaised"));
    x.getWindowAttributes = reinterpret_cast<decltype(x.getWindowAttributes)>(dlsym(lib, "XGetWindowAttributes"));
    if (!x.internAtom || !x.getWindowProperty || !x.free || !x.sendEvent || !x.flush || !x.defaultRoot ||
        !x.mapRaised || !x.getWindowAttributes)
      x = Xlib{};
    return x;
  }();
  return bound.internAtom ? &bound : nullptr;
}

// Up to `most` 32-bit items of a window's property (as longs, as Xlib
// gives them); how many there were.
int Property(const Xlib* x, Display* d, Window w, const char* name, Atom type, long* out, int most) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom atom = x->internAtom(d, name, False);
  if (x->getWindowProperty(d, w, atom, 0, most, False, type, &actual, &format, &count, &after, &data) != Success ||
      !data) {
    return 0;
  }
  int n = 0;
  if (format == 32)
    for (; n < int(count) && n < most; ++n) out[n] = reinterpret_cast<long*>(data)[n];
  x->free(data);
  return n;
}

void Ask(const Xlib* x, Display* d, Window w, const char* message, long l0, long l1) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = x->internAtom(d, message, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  x->sendEvent(d, x->defaultRoot(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// The workspace shown, or -1 when the desktop has none.
long CurrentDesktop(const Xlib* x, Display* d) {
  long current = -1;
  return Property(x, d, x->defaultRoot(d), "_NET_CURRENT_DESKTOP", XA_CARDINAL, &current, 1) == 1 ? current : -1;
}

}  // namespace

bool XDesktopHasManager(void* display) {
  const Xlib* x = Bound();
  auto* d = static_cast<Display*>(display);
  if (!x || !d) return true;
  long check = 0;
  return Property(x, d, x->defaultRoot(d), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, &check, 1) == 1 && check != 0;
}

bool XDesktopWindowHidden(void* display, unsigned long window) {
  const Xlib* x = Bound();
  auto* d = static_cast<Display*>(display);
  if (!x || !d || !window) return false;
  // Minimised: iconic to ICCCM, or hidden in the EWMH state.
  long state[2] = {};
  const Atom wmState = x->internAtom(d, "WM_STATE", False);
  if (Property(x, d, window, "WM_STATE", wmState, state, 2) >= 1 && state[0] == IconicState) return true;
  long states[16] = {};
  const int n = Property(x, d, window, "_NET_WM_STATE", XA_ATOM, states, 16);
  const Atom hidden = x->internAtom(d, "_NET_WM_STATE_HIDDEN", False);
  for (int i = 0; i < n; ++i)
    if (Atom(states[i]) == hidden) return true;
  // On a workspace not shown (0xFFFFFFFF: on every one).
  long desktop = -1;
  if (Property(x, d, window, "_NET_WM_DESKTOP", XA_CARDINAL, &desktop, 1) != 1) return false;
  const long current = CurrentDesktop(x, d);
  return current >= 0 && (desktop & 0xFFFFFFFFL) != 0xFFFFFFFFL && desktop != current;
}

void XDesktopBringBack(void* display, unsigned long window) {
  const Xlib* x = Bound();
  auto* d = static_cast<Display*>(display);
  if (!x || !d || !window) return;
  // Onto the workspace shown first, so that activating it does not take
  // the person to another; then mapped again (ICCCM's way out of the
  // iconic state) and activated as a pager asks (source 2), which a window
  // manager grants without its focus-stealing rules.
  if (const long current = CurrentDesktop(x, d); current >= 0) Ask(x, d, Window(window), "_NET_WM_DESKTOP", current, 2);
  x->mapRaised(d, Window(window));
  Ask(x, d, Window(window), "_NET_ACTIVE_WINDOW", 2, CurrentTime);
  x->flush(d);
}

bool XDesktopFrameExtents(void* display, unsigned long window, int waitMs, long extents[4]) {
  for (int i = 0; i < 4; ++i) extents[i] = 0;
  const Xlib* x = Bound();
  auto* d = static_cast<Display*>(display);
  if (!x || !d || !window) return false;
  if (!XDesktopHasManager(display)) {
    // A manager without EWMH still frames the windows, but will never tell
    // by how much: only the one that redirects the root's children (there
    // is at most one) tells it is there. A bare server frames nothing.
    XWindowAttributes root{};
    if (x->getWindowAttributes(d, x->defaultRoot(d), &root) && (root.all_event_masks & SubstructureRedirectMask))
      return false;
    return true;
  }
  Ask(x, d, Window(window), "_NET_REQUEST_FRAME_EXTENTS", 0, 0);
  x->flush(d);
  // Each look is a round trip, so the manager's answer is seen as soon as
  // it has set it; the time counts the looks too (a slow server's).
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    long told[4] = {};
    if (Property(x, d, Window(window), "_NET_FRAME_EXTENTS", XA_CARDINAL, told, 4) == 4) {
      for (int i = 0; i < 4; ++i) extents[i] = told[i];
      return true;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= waitMs) return false;
    const timespec pause{0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

namespace {
// Interned as the first mark is sent; read as the marks come back, on the
// same thread.
Atom g_drawnAtom = None;
}  // namespace

bool XDesktopMarkDrawn(void* display, unsigned long window, int width, int height) {
  const Xlib* x = Bound();
  auto* d = static_cast<Display*>(display);
  if (!x || !d || !window) return false;
  if (g_drawnAtom == None) g_drawnAtom = x->internAtom(d, "GYRELLE_DRAWN", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(window);
  e.xclient.message_type = g_drawnAtom;
  e.xclient.format = 32;
  e.xclient.data.l[0] = width;
  e.xclient.data.l[1] = height;
  // With no mask the server gives it to the window's maker alone: us.
  if (!x->sendEvent(d, Window(window), False, NoEventMask, &e)) return false;
  x->flush(d);
  return true;
}

bool XDesktopDrawnMark(const void* xevent, unsigned long* window, int* width, int* height) {
  const auto* e = static_cast<const XEvent*>(xevent);
  if (g_drawnAtom == None || e->type != ClientMessage || e->xclient.message_type != g_drawnAtom ||
      e->xclient.format != 32)
    return false;
  *window = e->xclient.window;
  *width = int(e->xclient.data.l[0]);
  *height = int(e->xclient.data.l[1]);
  return true;
}

}  // namespace gyhost

#else

namespace gyhost {
bool XDesktopHasManager(void*) { return true; }
bool XDesktopWindowHidden(void*, unsigned long) { return false; }
void XDesktopBringBack(void*, unsigned long) {}
bool XDesktopFrameExtents(void*, unsigned long, int, long extents[4]) {
  for (int i = 0; i < 4; ++i) extents[i] = 0;
  return false;
}
bool XDesktopMarkDrawn(void*, unsigned long, int, int) { return false; }
bool XDesktopDrawnMark(const void*, unsigned long*, int*, int*) { return false; }
}  // namespace gyhost

#endif
