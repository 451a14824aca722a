// A sanitized program that loses memory on purpose, run without
// LSAN_OPTIONS: messages the system's D-Bus library made, as the window
// library leaves D-Bus memory until exit, and with "ours" a block of its
// own. What it carries built in must let the first pass and still report
// the second.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
  void* dbus = dlopen("libdbus-1.so.3", RTLD_NOW);
  auto newMethodCall = dbus ? reinterpret_cast<NewMethodCall>(dlsym(dbus, "dbus_message_new_method_call")) : nullptr;
  if (!newMethodCall) {
    std::printf("no D-Bus library here: skipped\n");
    return 77;
  }
  LoseDbusMessages(newMethodCall);
  if (argc > 1 && std::strcmp(argv[1], "ours") == 0) LoseOwnBlock();
  WipeStack();
  return 0;
}
