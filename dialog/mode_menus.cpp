/*
 * Fills the dialog's five layout popups from the name tables and converts between output popup
 * items and mode numbers. Items count from 1, and item n shows entry n-1 of the table.
 */
#include "dialog/mode_menus.h"

#include <algorithm>
#include <iterator>

#include "dialog/dialog_controls.h"
#include "export/mode_names.h"
#include "frame/base/layout_names.h"
#include "platform/ui/popup_menu.h"

namespace {

// The curved icosahedron and its single-fragment twin: the renderer
// refuses them (their shape has no faces), so the window does not offer them.
constexpr int32_t kRefusedModes[] = {291, 1049};

// Any quality outside 1 to 3 gets an empty name.
const char* QualityName(int32_t q) {
  static const char* const kNames[] = {"Fast", "Anisotropic", "Deluxe"};
  return q >= 1 && q <= 3 ? kNames[q - 1] : "";
}

void Fill(UiWindow* w, int16_t item, int32_t count, const char* (*name)(int32_t)) {
  UiControl* c = GetVarezItem(w, item);
  if (!c) return;
  UiClearPopupItems(c);
  for (int32_t i = 1; i <= count; ++i) UiAppendPopupItem(c, name(i));
  UiSetControlMinimum(c, 1);
  UiSetControlMaximum(c, count);
}

const char* OutputItemName(int32_t item) { return OutputModeMenuName(OutputModeOfItem(item)); }

}  // namespace

int32_t OutputModeOfItem(int32_t item) { return item >= 1 ? OutputModeNumberAt(item - 1) : 0; }

// An exact match wins; otherwise the result is the last table entry below the mode, or 1 if there
// is none. Example: entries {1, 2, 5} with mode 4 give item 2, and mode 0 gives 1.
int32_t ItemOfOutputMode(int32_t mode) {
  int32_t below = 1;
  for (int32_t i = 0; i < OutputModeNameCount(); ++i) {
    const int32_t m = OutputModeNumberAt(i);
    if (m == mode) return i + 1;
    if (m < mode) below = i + 1;
  }
  return below;
}

bool OutputModeIsRefused(int32_t mode) {
  return std::find(std::begin(kRefusedModes), std::end(kRefusedModes), mode) != std::end(kRefusedModes);
}

// The output popup's items are dimmed by the mode each one shows, so dimming must follow its Fill.
// Each Fill also resets the popup's maximum to its own count.
void FillModePopups(UiWindow* w) {
  Fill(w, 51, OutputModeNameCount(), OutputItemName);
  if (UiControl* c = GetVarezItem(w, 51))
    for (int32_t i = 1; i <= c->popupCount; ++i) UiSetPopupItemEnabled(c, i, !OutputModeIsRefused(OutputModeOfItem(i)));
  Fill(w, 12, kInputModeNameCount, InputModeNameOf);
  Fill(w, 73, 62, GlueModeKeyword);
  Fill(w, 21, kGraticuleNameCount, GraticuleNameOf);
  Fill(w, 52, 3, QualityName);
}
