/*
 * Works out the room a window has on its screen and moves a window into it. UiRoomForWindow
 * measures the usable screen and the frame's thickness, from the front end when it reports one and
 * from the default constants otherwise. UiPlaceInRoom then uses that room to clamp a window's
 * corner.
 */
#include "platform/ui/window_room.h"

#include <algorithm>

#include "platform/ui/event_loop.h"
#include "platform/ui/popup_menu.h"

UiWindowRoom UiRoomForWindow(const UiWindow* window) {
  UiWindowRoom room{};
  room.screen = UiScreenBounds(window);
  room.frame = Rect{kUiFrameRoomTop, kUiFrameRoomEdge, kUiFrameRoomEdge, kUiFrameRoomEdge};
  const UiFrontEnd* fe = UiGetFrontEnd();
  Rect told{};
  // The front end's extents count only when all four sides are non-negative.
  if (fe && fe->frameExtents && fe->frameExtents(fe->self, window, &told) && told.top >= 0 && told.left >= 0 &&
      told.bottom >= 0 && told.right >= 0)
    room.frame = told;
  // Kept at 0 when the frame is wider than the screen.
  room.width = std::max(0, room.screen.right - room.screen.left - room.frame.left - room.frame.right);
  room.height = std::max(0, room.screen.bottom - room.screen.top - room.frame.top - room.frame.bottom);
  return room;
}

Rect UiPlaceInRoom(const UiWindowRoom& room, const Rect& bounds, int32_t width, int32_t height) {
  const Rect& s = room.screen;
  const int32_t outerWidth = room.frame.left + width + room.frame.right;
  const int32_t outerHeight = room.frame.top + height + room.frame.bottom;
  // The far edges first, so that a window larger than the room keeps its
  // title bar on the screen.
  const int32_t left = std::max<int32_t>(std::min<int32_t>(bounds.left, s.right - outerWidth), s.left);
  // Example: screen top 0, bottom 800, frame 32 above and 8 below, height 900: outerHeight is 940,
  // min(top, -140) gives -140, and max with 0 gives 0.
  const int32_t top = std::max<int32_t>(std::min<int32_t>(bounds.top, s.bottom - outerHeight), s.top);
  return Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
}
