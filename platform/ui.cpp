/*
 * Shows alerts and windows as prefixed stderr lines, turning Mac OS Roman into UTF-8, and keeps
 * the last alert's two texts, each cut to 255 bytes, for callers to read back.
 */
#include "platform/ui.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/mac_roman.h"
#include "platform/ui/services.h"

namespace {

// Messages are Mac OS Roman; the console speaks UTF-8 (at most three bytes
// per Roman character).
std::string RomanToUtf8(const char* s) {
  if (!s) return {};
  // Three output bytes per input byte plus a terminator; the zero-filled buffer lets strlen find
  // where the converted text ends.
  std::string out(std::strlen(s) * 3 + 1, '\0');
  MacRomanToUtf8(s, out.data(), out.size());
  out.resize(std::strlen(out.c_str()));
  return out;
}

char g_lastMessage[256];
char g_lastExplanation[256];

}  // namespace

const char* PlatformLastAlertMessage() { return g_lastMessage; }
const char* PlatformLastAlertExplanation() { return g_lastExplanation; }
void PlatformForgetLastAlert() { g_lastMessage[0] = g_lastExplanation[0] = 0; }

void PlatformShowAlert(const char* message, const char* explanation) {
  // Kept before printing, so the stored alert matches what was shown; a null text is kept as
  // empty.
  std::snprintf(g_lastMessage, sizeof g_lastMessage, "%s", message ? message : "");
  std::snprintf(g_lastExplanation, sizeof g_lastExplanation, "%s", explanation ? explanation : "");
  UiBeforeStderrLine();
  std::fprintf(stderr, "%s%s\n", kUiLinePrefix, RomanToUtf8(message).c_str());
  if (explanation && *explanation) std::fprintf(stderr, "%s%s\n", kUiLinePrefix, RomanToUtf8(explanation).c_str());
}

void PlatformShowWindow(const char* title) {
  UiBeforeStderrLine();
  std::fprintf(stderr, "%s\"%s\" is not shown: there is no display\n", kUiLinePrefix, RomanToUtf8(title).c_str());
}
