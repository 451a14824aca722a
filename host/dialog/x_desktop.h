// What the X desktop says of a window and asks of its window manager,
// through the window library's own connection: whether a window manager
// runs there at all, whether it hid a window (minimised, or on a workspace
// not shown), the request that brings one back, and the frame it puts
// round a window. Xlib is the one the
// window library loaded; without it each answers as a desktop with a
// manager that hides nothing.
#pragma once

namespace gyhost {

// A window manager has said it manages the screen (EWMH's check window).
bool XDesktopHasManager(void* display);
// The window manager hid the window: minimised, or on a workspace other
// than the one shown.
bool XDesktopWindowHidden(void* display, unsigned long window);
// Asks the window manager to bring the window back as a pager would: onto
// the workspace shown, restored, raised, with the keyboard.
void XDesktopBringBack(void* display, unsigned long window);
// The frame the window manager would put round `window` (made, not shown):
// left, right, top and bottom, in `extents`; all 0 where no window manager
// runs. Asked as EWMH asks it before a window is shown, and waited for at
// most `waitMs`: false when the manager did not tell, or is one without
// EWMH, which never tells.
bool XDesktopFrameExtents(void* display, unsigned long window, int waitMs, long extents[4]);
// A mark of a drawing at `width` x `height` just sent to `window`: a
// message the server hands back to this client among the display's
// events, at the place in their stream where the drawing reached the
// screen (the server takes requests in their order). False where it
// cannot be sent.
bool XDesktopMarkDrawn(void* display, unsigned long window, int width, int height);
// Whether `xevent` (an XEvent, as the window library hands it on) is such
// a mark: its window and the size drawn.
bool XDesktopDrawnMark(const void* xevent, unsigned long* window, int* width, int* height);

}  // namespace gyhost
