// Where a window can stand wholly on the screen: the usable part of the
// display (less any panels) and the frame a window manager puts round a
// window, its title bar above and an edge on the other sides. A window
// larger than that room would open with its lower controls (OK, Cancel)
// off the screen.
#pragma once

#include <cstdint>

#include "platform/ui/ui_types.h"

struct UiWindow;

// Kept for a frame when the front end cannot tell the window manager's:
// a usual title bar above, an edge elsewhere.
constexpr int16_t kUiFrameRoomTop = 32, kUiFrameRoomEdge = 8;

struct UiWindowRoom {
  Rect screen;  // the usable part, global coordinates
  Rect frame;   // the frame's thickness on each side (top: its title bar)
  // The largest content that shows wholly, frame and all.
  int32_t width, height;
};

UiWindowRoom UiRoomForWindow(const UiWindow* window);
// Where a window of `width` x `height` placed at `bounds` (its frame's
// outer corner) opens: where it is when it lies wholly on the screen, else
// moved onto it; one larger than the room keeps its top and left (its
// title bar) on the screen.
Rect UiPlaceInRoom(const UiWindowRoom& room, const Rect& bounds, int32_t width, int32_t height);
