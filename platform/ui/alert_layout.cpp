#include "platform/ui/alert_layout.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace {

// Each step wider takes about two words more on every line.
constexpr int32_t kWidenBy = 120;

int32_t TitleLines(const UiAlertLayout& a) { return std::max(1, a.title.count); }

int32_t HeightFor(int32_t messageTop, int32_t messageLines) {
  // Below the last line: a gap, OK, and the window's edge.
  return std::max<int32_t>(kUiAlertLeastHeight, messageTop + kUiAlertLineHeight * messageLines + 64);
}

// Makes room after the last line held for the ellipsis.
void ShortenForEllipsis(const char* text, int32_t width, UiWrappedText* wrapped) {
  if (wrapped->count == 0) return;
  UiTextLine& last = wrapped->lines[wrapped->count - 1];
  const int32_t room = width - UiTextWidth(kUiAlertEllipsis);
  while (last.length > 0 && (UiTextLineWidth(text, last) > room || text[last.start + last.length - 1] == ' '))
    --last.length;
}

}  // namespace

int16_t UiAlertMessageTop(const UiAlertLayout& a) {
  return int16_t(kUiAlertTitleTop + 24 + kUiAlertLineHeight * (TitleLines(a) - 1));
}

void UiLayOutCautionAlert(const char* title, const char* message, const UiWindowRoom& room, UiAlertLayout* out) {
  const int32_t roomHigh = room.height;
  const int32_t widest = std::max<int32_t>(kUiAlertWidth, room.width);
  // As tall as the screen lets it first, and wider only when that is not
  // enough: lines of a readable length, the alert no larger than it needs.
  // The title is one line as wide as the screen allows: scripts and people
  // read it whole (the alert's item 2), as its title bar shows it.
  const int32_t titleWidth = UiTextWidth(title) + kUiAlertTextLeft + kUiAlertTextRight;
  for (int32_t width = std::clamp<int32_t>(titleWidth, kUiAlertWidth, widest);;
       width = std::min(widest, width + kWidenBy)) {
    const int32_t textWidth = width - kUiAlertTextLeft - kUiAlertTextRight;
    UiWrapText(title, textWidth, kUiAlertLineBytes, kUiAlertMaxTitleLines, &out->title);
    const int32_t lines = (roomHigh - HeightFor(UiAlertMessageTop(*out), 0)) / kUiAlertLineHeight;
    UiWrapText(message, textWidth, kUiAlertLineBytes, std::clamp(lines, 1, kUiAlertMaxLines), &out->message);
    out->width = int16_t(width);
    const bool whole = out->title.needed <= out->title.count && out->message.needed <= out->message.count;
    if (whole || width >= widest) break;
  }
  const int32_t textWidth = out->width - kUiAlertTextLeft - kUiAlertTextRight;
  out->titleCut = out->title.needed > out->title.count;
  out->cut = out->message.needed > out->message.count;
  if (out->titleCut) ShortenForEllipsis(title, textWidth, &out->title);
  if (out->cut) ShortenForEllipsis(message, textWidth, &out->message);
  out->height = int16_t(HeightFor(UiAlertMessageTop(*out), out->message.count));
}

Rect UiPlaceCautionAlert(const UiWindowRoom& room, const Rect& place, const Rect* parent, int16_t width,
                         int16_t height) {
  int32_t left = place.left, top = place.top;
  if (parent) {
    left = parent->left + (parent->right - parent->left - width) / 2;
    top = parent->top + (parent->bottom - parent->top - height) / 2;
  }
  return UiPlaceInRoom(room, Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)}, width,
                       height);
}
