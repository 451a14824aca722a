#include "window_close.h"

#include <X11/Xlib.h>

void AskToClose(const Desk& desk, int64_t window) {
  Display* d = XOpenDisplay(desk.display().c_str());
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(window);
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, Window(window), False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
}
