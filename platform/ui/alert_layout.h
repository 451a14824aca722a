// The caution alert's size and lines: its title on one line (the alert as
// wide as it needs), its message wrapped at word boundaries (a path at its
// slashes), the window grown, taller and then wider, until all of it shows,
// as far as the screen lets it; a title wider than the screen wraps too.
#pragma once

#include <cstdint>

#include "platform/ui/text_wrap.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window_room.h"

// The alert as it always opened for a short message; it only grows.
constexpr int16_t kUiAlertWidth = 460, kUiAlertLeastHeight = 110;
constexpr int16_t kUiAlertTextLeft = 70, kUiAlertTextRight = 20;  // the text's margins
constexpr int16_t kUiAlertTitleTop = 16, kUiAlertLineHeight = 16;
// Beside every line, the window holds its title's first line and OK.
constexpr int32_t kUiAlertMaxLines = 150;
constexpr int32_t kUiAlertMaxTitleLines = 4;
constexpr char kUiAlertEllipsis[] = "...";
// A line's bytes, its ellipsis and end included, fit a control's title.
constexpr int32_t kUiAlertLineBytes = 252;

struct UiAlertLayout {
  int16_t width, height;
  UiWrappedText title, message;
  // The message (the title) did not fit on the screen: its last line held
  // is shortened to leave room for kUiAlertEllipsis, which follows it.
  bool cut, titleCut;
};

// The top of the message's first line, below the title's lines.
int16_t UiAlertMessageTop(const UiAlertLayout& layout);
// As large as `room` lets it, frame and all.
void UiLayOutCautionAlert(const char* title, const char* message, const UiWindowRoom& room, UiAlertLayout* out);
// Where the alert opens (its frame's outer corner, as every window is
// placed): centred on `parent` (none: kept at `place`), then moved wholly
// onto the screen, frame and all, as far as it fits.
Rect UiPlaceCautionAlert(const UiWindowRoom& room, const Rect& place, const Rect* parent, int16_t width,
                         int16_t height);
