// A sanitized program that loses memory on purpose, run without
// LSAN_OPTIONS, with what it carries built in. With no word, or "ours":
// messages the system's D-Bus library made, as the window library leaves
// D-Bus memory until exit, and with "ours" a block of its own: the first
// must pass and the second still be reported. With "lost" or "well":
// blocks lost inside a call of the window library (as the program's guard
// tells the leak check of such a call) in which the display was lost, or
// which ended well; only the first are the library's, and "ours" adds a
// block of its own lost outside any call, which must still be reported.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void gyrelle_leaks_call_begins();
extern "C" void gyrelle_leaks_call_ends(int lost);

namespace {

using NewMethodCall = void* (*)(const char* destination, const char* path, const char* interface, const char* method);

// The library's own functions make them (its plain allocator would be a
// tail call into malloc, with no frame of the library's to be known by).
__attribute__((noinline)) void LoseDbusMessages(NewMethodCall newMethodCall) {
  for (int i = 0; i < 4; ++i) newMethodCall("org.example.Probe", "/org/example/Probe", "org.example.Probe", "Ping");
}

// The stack below main wiped, so that no stale copy of a lost pointer is
// taken for a reference to it.
__attribute__((noinline)) void WipeStack() {
  volatile char bytes[16384];
  std::memset(const_cast<char*>(bytes), 0, sizeof bytes);
}

// Out of line, and the pointer wiped, so that no register still holds the
// block when the leak check looks.
__attribute__((noinline)) void LoseOwnBlock() {
  void* volatile block = std::malloc(48);
  std::memset(block, 1, 48);
  block = nullptr;
}

// What a library's call keeps of a connection that died in it: a block
// that points to another, both lost, and one made and freed on the way.
__attribute__((noinline)) void LoseInCall() {
  void* volatile freed = std::malloc(24);
  void** volatile held = static_cast<void**>(std::malloc(32));
  held[0] = std::malloc(96);
  std::free(freed);
  held = nullptr;
}

bool Asked(int argc, char** argv, const char* word) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], word) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool lost = Asked(argc, argv, "lost"), well = Asked(argc, argv, "well");
  if (lost || well) {
    gyrelle_leaks_call_begins();
    LoseInCall();
    gyrelle_leaks_call_ends(lost ? 1 : 0);
  } else {
    void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW);
    auto newMethodCall = dbus ? reinterpret_cast<NewMethodCall>(dlsym(dbus, "dbus_message_new_method_call")) : nullptr;
    if (!newMethodCall) {
      std::printf("no D-Bus library here: skipped\n");
      return 77;
    }
    LoseDbusMessages(newMethodCall);
  }
  if (Asked(argc, argv, "ours")) LoseOwnBlock();
  WipeStack();
  return 0;
}
