/*
 * Pure arithmetic that places a button's picture and title and draws nothing. The room is the
 * frame less the margin, and the picture takes the frame's height at its own aspect. When the
 * group is too wide, the gap narrows first, then the picture shrinks or is dropped, and the whole
 * group is centred.
 */
#include "platform/ui/button_label.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace {

constexpr int32_t kGap = 4, kLeastGap = 2;
// Below this a picture no longer reads as one.
constexpr int32_t kLeastIcon = 10;

}  // namespace

UiButtonLabel UiLayOutButtonLabel(const Rect& bounds, const UiIconImage* icon, const char* title) {
  UiButtonLabel out;
  out.room = Rect{int16_t(bounds.top + kUiButtonLabelMargin), int16_t(bounds.left + kUiButtonLabelMargin),
                  int16_t(bounds.bottom - kUiButtonLabelMargin), int16_t(bounds.right - kUiButtonLabelMargin)};
  const int32_t room = std::max(0, out.room.right - out.room.left);
  const int32_t text = title && title[0] ? UiTextWidth(title) : 0;
  out.textWidth = text;
  int32_t w = 0, h = 0, gap = 0;
  if (icon && icon->width > 0 && icon->height > 0) {
    // Its own size, no taller than the frame leaves room for.
    h = std::min<int32_t>(icon->height, bounds.bottom - bounds.top - 4);
    w = icon->width * h / icon->height;
    gap = text > 0 ? kGap : 0;
    // The gap takes what is left, down to kLeastGap: room 100, picture 32 and title 66 leave a gap
    // of 2.
    if (w + gap + text > room && gap > 0) gap = std::max(kLeastGap, room - w - text);
    if (w + gap + text > room) {
      const int32_t fits = room - gap - text;
      // The picture is dropped, and its gap with it, when the width left would give it a height
      // under kLeastIcon.
      if (fits * icon->height / icon->width < kLeastIcon || fits <= 0) {
        w = h = gap = 0;
      } else {
        w = fits;
        h = w * icon->height / icon->width;
      }
    }
  }
  const int32_t whole = w + gap + text;
  // A group wider than the room starts at the room's left edge.
  const int32_t left = out.room.left + std::max(0, (room - whole) / 2);
  if (w > 0) {
    const int16_t top = int16_t(bounds.top + (bounds.bottom - bounds.top - h) / 2);
    out.icon = Rect{top, int16_t(left), int16_t(top + h), int16_t(left + w)};
  }
  out.textLeft = left + w + gap;
  return out;
}
