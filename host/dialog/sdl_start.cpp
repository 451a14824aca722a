#include "host/dialog/sdl_start.h"

#if GYRELLE_HAVE_SDL2
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/dialog/display_guard.h"
#include "host/dialog/sdl_calls.h"

namespace gyhost {

namespace {

// Drivers that show a window on the desktop that DISPLAY names. SDL falls
// back to one that draws nowhere when that display refuses it (or to one
// that takes over the whole console); a dialog there would wait for ever
// for a click no one can make.
bool ShowsWindows(const char* driver) {
  if (!driver) return false;
  for (const char* seen : {"x11", "wayland"})
    if (std::strcmp(driver, seen) == 0) return true;
  return false;
}

void SetStartHints() {
  // The host's own handlers stand for Ctrl-C and SIGTERM: the run ends
  // as cancelled, not at the window library's next look at its queue.
  g_sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A window's picture reaches the display as an image of its own, never
  // through a GL drawable, whatever the environment asks: drawing into the
  // drawable of a window another program had just destroyed crashed inside
  // the GL driver, where a lost image is an X error the guard answers.
  g_sdl.SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // The dialog is for the X display DISPLAY names. Without a Wayland
  // display, an X start given up (a server silent after the probe) must not
  // go on to drivers that cannot show a window here, one of which prints a
  // complaint of its own about the session. SDL_VIDEODRIVER still wins.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!wayland || !*wayland) g_sdl.SetHint(SDL_HINT_VIDEODRIVER, "x11");
}

}  // namespace

bool StartVideo(const char* display, int tryForMs, int answerMs, std::string* why, bool* broken) {
  using Clock = std::chrono::steady_clock;
  constexpr int kAgainMs = 50;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(0, tryForMs));
  InstallDisplayErrorHandlerFirst();
  for (;;) {
    SetStartHints();
    int status = -1;
    bool silent = false;
    if (!GuardedStart(display, answerMs, &silent, [&status] { status = g_sdl.Init(SDL_INIT_VIDEO); })) {
      *why = silent ? "the X server there does not answer" : "the X server there went away as the window opened";
      *broken = true;
      return false;
    }
    if (status != 0) {
      *why = g_sdl.GetError();
    } else if (const char* driver = g_sdl.GetCurrentVideoDriver(); !ShowsWindows(driver)) {
      *why = std::string("only the \"") + (driver ? driver : "") + "\" video driver could start, which shows no window";
    } else {
      return true;
    }
    // The hints go with it, and are given again.
    g_sdl.Quit();
    if (Clock::now() + std::chrono::milliseconds(kAgainMs) >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kAgainMs));
  }
}

}  // namespace gyhost

#endif
