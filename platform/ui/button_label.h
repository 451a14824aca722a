// Where a button's label (its picture, if it has one, and its title) lies
// inside the button's frame: always within it, clear of its border.
#pragma once

#include <cstdint>

#include "platform/plugin_api.h"
#include "platform/ui/icons.h"

// Room kept between the frame's outer edge and the label on every side: a
// default button's two-pixel border and a pixel of clear face inside it.
constexpr int32_t kUiButtonLabelMargin = 3;

struct UiButtonLabel {
  Rect icon{};            // empty when no picture is shown
  int32_t textLeft = 0;   // where the title starts
  int32_t textWidth = 0;  // as drawn: the title's width
  Rect room{};            // what the label may cover: the frame less the margin
};

// The label of a button of `bounds` with `icon` (null for none) and
// `title`: centred as a whole, the picture at its own size where it fits.
// Where the two do not, the gap between them narrows, then the picture
// shrinks (to a least size, beneath which it is left out): the title is
// what says what the button does.
UiButtonLabel UiLayOutButtonLabel(const Rect& bounds, const UiIconImage* icon, const char* title);
