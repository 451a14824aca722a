// The SDL calls the dialog's window layer makes, bound by name.
#pragma once

#if GYRELLE_HAVE_SDL2
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace gyhost {

// SDL is opened only when a dialog asks for a display: a run without one
// (every batch job) does not load it and the dozens of libraries it pulls
// in, which took milliseconds at every start. The calls the dialog makes,
// each bound by its name:
#define GYRELLE_SDL_CALLS(X) X(AddEventWatch) X(CreateRenderer) X(CreateSystemCursor) X(CreateTexture) \
   X(CreateWindow) X(DestroyRenderer) X(DestroyTexture) X(DestroyWindow) X(EventState) X(FreeCursor) \
   X(GetClipboardText) X(GetCurrentVideoDriver) X(GetDisplayUsableBounds) X(GetError) X(GetKeyboardFocus) X(GetModState) \
   X(GetMouseState) X(GetTicks) X(GetWindowDisplayIndex) X(GetWindowID) X(GetWindowWMInfo) X(HasClipboardText) \
   X(HideWindow) X(Init) X(PeepEvents) X(PumpEvents) X(Quit) X(RaiseWindow) X(RenderClear) X(RenderCopy) \
   X(RenderFlush) X(RenderPresent) X(SetClipboardText) X(SetRenderDrawColor) X(SetCursor) X(SetHint) X(SetHintWithPriority) X(SetWindowMinimumSize) \
   X(SetWindowInputFocus) X(SetWindowModalFor) X(SetWindowSize) X(ShowWindow) \
   X(StartTextInput) X(UpdateTexture) X(WaitEventTimeout) X(free)

struct SdlCalls {
#define GYRELLE_SDL_FIELD(name) decltype(&SDL_##name) name;
  GYRELLE_SDL_CALLS(GYRELLE_SDL_FIELD)
#undef GYRELLE_SDL_FIELD
};

extern SdlCalls g_sdl;

// Binds g_sdl. False, with the reason, when the library or one of its
// calls is missing.
bool LoadSdl(std::string* reason);

// The window's picture is memory of the process's own: the software
// renderer draws into an image of the window held here, from a texture
// held here too. A window, its renderer, a texture or that image the
// library cannot make is memory the system refused, and a dialog that
// cannot show itself must not wait for a click on a black window: the run
// ends as for any allocation refused, in the memory line, with nothing
// written and the memory status.
[[noreturn]] void EndRunForDrawingMemory();

}  // namespace gyhost

#endif
