// The parameter window on a screen too small for it (800x600 under a
// window manager's title bar and panel): it opens as large as the screen
// lets it, the preview smaller and the rest drawn closer together, the
// rows of settings nearer one another and what lies below the preview
// nearer side by side, so that every control, OK and Cancel among them,
// shows. On a screen that holds it the window opens as defined.
#pragma once

#include <cstdint>

#include "platform/ui/window.h"
#include "platform/ui/window_room.h"

// What fitting gives: how much narrower and shorter the window became.
struct WindowFit {
  int32_t narrower, shorter;
};

// Fits a window not shown yet to `room`: its items closer together, as far
// as they can come without overlapping, and the window that much smaller,
// which becomes its least size; then placed wholly on the screen where it
// fits there. Call before the window's resize handlers are installed: the
// preview is sized from the bounds it leaves.
WindowFit FitWindowToRoom(UiWindow* window, const UiWindowRoom& room);
