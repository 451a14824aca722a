/*
 * Checks settings against fixed ranges and puts the default in place of any value outside them.
 * The defaults come from a fresh copy filled by SetDefaultSettings, not from the settings being
 * checked. Each replacement is noted in a report of bounded size. ReportSettingCorrections then
 * shows one alert per noted correction.
 */
#include "frame/settings/scripting_sanitize.h"

#include <cmath>
#include <cstdio>

#include "frame/settings/settings_defaults.h"
#include "frame/settings/tparameters.h"
#include "platform/ui.h"

namespace {

// Each of these counts is the highest valid value; the modes start at 1.
constexpr int32_t kInputModes = 30;
constexpr int32_t kGlueModes = 62;
constexpr int32_t kGraticules = 7;
constexpr int32_t kSampleQualities = 3;
constexpr int32_t kMinExportSize = 2, kMaxExportSize = 30000;
constexpr int32_t kMinBrickLayers = 3, kMaxBrickLayers = 150;
constexpr int32_t kBrickPaletteMost = 4095;  // one bit for each of the 12 brick colours

// A null report is allowed. Corrections beyond kMaxSettingCorrections still happen but go unnoted.
void Note(SanitizeReport* report, const char* name, double given, double used) {
  if (!report || report->count >= kMaxSettingCorrections) return;
  report->corrections[report->count++] = SettingCorrection{name, given, used};
}

// Both bounds are inclusive: brickLayers 150 stays, while 151 is noted and replaced by the
// default.
void KeepInRange(int32_t& field, int32_t lo, int32_t hi, int32_t fallback, const char* name, SanitizeReport* r) {
  if (field >= lo && field <= hi) return;
  Note(r, name, field, fallback);
  field = fallback;
}

// A NaN or an infinity always fails. With openBelow, lo itself fails: a view angle of 0 is
// refused, but 0.5 passes.
bool FloatInRange(float v, float lo, float hi, bool openBelow) {
  if (!std::isfinite(v)) return false;
  return (openBelow ? v > lo : v >= lo) && v <= hi;
}

// An angle or percentage: its float and its whole-number twin share a range.
struct FloatRange {
  const char* name;
  const char* twinName;
  float TParameters::*value;
  int32_t TParameters::*twin;
  float lo, hi;
  bool openBelow;  // the low end itself is not allowed
};

// The twin's name is the one shown when only the whole-number field is out of range.
constexpr FloatRange kFloatRanges[] = {
    {"tilt (0034)", "tilt (0008)", &TParameters::twirlX, &TParameters::twirlXInt, -90, 90, false},
    {"turn (0035)", "turn (0012)", &TParameters::twirlY, &TParameters::twirlYInt, -180, 180, false},
    {"spin (0036)", "spin (0009)", &TParameters::twirlSpin, &TParameters::twirlSpinInt, -180, 180, false},
    {"view angle (0037)", "view angle (0014)", &TParameters::viewAngle, &TParameters::viewAngleInt, 0, 180, true},
    {"tab size (0038)", "tab size (0013)", &TParameters::tabSize, &TParameters::tabSizeInt, 0, 100, false},
    {"sharpening (0039)", "sharpening (0027)", &TParameters::sharpening, &TParameters::sharpeningInt, 0, 100, false},
};

}  // namespace

// 1035 to 1049 are the settings-only modes that enum_codes.h records as numbers.
bool IsKnownOutputMode(int32_t mode) { return (mode >= 1 && mode <= 291) || (mode >= 1035 && mode <= 1049); }

bool ViewAngleInRange(double degrees) { return std::isfinite(degrees) && degrees > 0.0 && degrees <= 180.0; }

void SanitizeSettings(TParameters* p, SanitizeReport* r) {
  if (!p) return;
  TParameters d{};
  SetDefaultSettings(&d);
  KeepInRange(p->inputMode, 1, kInputModes, d.inputMode, "input mode (Fiky)", r);
  if (!IsKnownOutputMode(p->outputMode)) {
    Note(r, "output mode (Foky)", p->outputMode, d.outputMode);
    p->outputMode = d.outputMode;
  }
  if (!IsKnownOutputMode(p->altOutputMode)) {
    Note(r, "second output mode", p->altOutputMode, d.altOutputMode);
    p->altOutputMode = d.altOutputMode;
  }
  KeepInRange(p->glueMode, 1, kGlueModes, d.glueMode, "glue mode (GLUE)", r);
  KeepInRange(p->graticule, 1, kGraticules, d.graticule, "graticule (Fgky)", r);
  KeepInRange(p->previewQuality, 1, kSampleQualities, d.previewQuality, "preview quality (0032)", r);
  KeepInRange(p->cubeFaceSize, kMinExportSize, kMaxExportSize, d.cubeFaceSize, "cube face size (0021)", r);
  KeepInRange(p->facesExportSize, kMinExportSize, kMaxExportSize, d.facesExportSize, "faces export size (0026)", r);
  KeepInRange(p->brickLayers, kMinBrickLayers, kMaxBrickLayers, d.brickLayers, "brick layers (0018)", r);
  KeepInRange(p->brickPalette, 0, kBrickPaletteMost, d.brickPalette, "brick palette (0024)", r);
  // A switch, 0 or 1: any other number would be recorded as it is and
  // refused when the record is replayed.
  KeepInRange(p->hqprFlag, 0, 1, d.hqprFlag, "high-quality preview (hqpr)", r);
  // The float and its twin are checked separately, so replacing one leaves the other as it was.
  for (const FloatRange& f : kFloatRanges) {
    float& value = p->*f.value;
    if (!FloatInRange(value, f.lo, f.hi, f.openBelow)) {
      Note(r, f.name, value, d.*f.value);
      value = d.*f.value;
    }
    int32_t& twin = p->*f.twin;
    // The twin is tested as a float, so a viewAngleInt of 0 fails the open lower bound just as the
    // float would.
    if (!FloatInRange(float(twin), f.lo, f.hi, f.openBelow)) {
      Note(r, f.twinName, twin, d.*f.twin);
      twin = d.*f.twin;
    }
  }
}

// The alerts come in the order the corrections were noted. snprintf cuts a line longer than 200
// bytes.
void ReportSettingCorrections(const SanitizeReport& report, const char* source) {
  for (int32_t i = 0; i < report.count; ++i) {
    const SettingCorrection& c = report.corrections[i];
    char line[200];
    std::snprintf(line, sizeof line, "%s: %g is out of range; %g is used instead", c.name, c.given, c.used);
    PlatformShowAlert(source, line);
  }
}
