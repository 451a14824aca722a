#include "host/dialog/sdl_calls.h"

#if GYRELLE_HAVE_SDL2
#include <dlfcn.h>
#include <unistd.h>

#include "host/callbacks.h"
#include "host/run_host.h"

namespace gyhost {

SdlCalls g_sdl;

namespace {

template <class F>
bool Bind(void* library, const char* name, F* f) {
  *f = reinterpret_cast<F>(dlsym(library, name));
  return *f != nullptr;
}

}  // namespace

bool LoadSdl(std::string* reason) {
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    *reason = why ? why : "SDL2 is not installed";
    return false;
  }
  bool bound = true;
#define GYRELLE_SDL_BIND(name) bound = bound && Bind(library, "SDL_" #name, &g_sdl.name);
  GYRELLE_SDL_CALLS(GYRELLE_SDL_BIND)
#undef GYRELLE_SDL_BIND
  if (!bound) {
    dlclose(library);
    *reason = "the installed SDL2 lacks a call the dialog needs";
  }
  return bound;
}

void EndRunForDrawingMemory() {
  // As a refused allocation on any of the run's threads ends it: the window
  // goes with the process, and the display takes it down.
  SayOutOfMemory();
  _exit(kExitBadInput);
}

}  // namespace gyhost

#endif
