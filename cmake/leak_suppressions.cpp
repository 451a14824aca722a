// What a sanitized program needs so that its leak check at exit reports our
// own leaks and nothing else, built into the program itself: a run by
// hand, with no LSAN_OPTIONS or ASAN_OPTIONS, ends with its own status when
// there are none. The suppressions are tests/lsan.supp, made into a string
// when the tree is configured (cmake/LeakSuppressions.cmake). Options a
// person sets still add to these and win.
#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "leak_suppressions.inc"

extern "C" {

// The sanitizer runtime's own calls (gcc ships no header for the first).
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                              void (*free_hook)(const volatile void*));
void __lsan_ignore_object(const void* p);

}  // extern "C"

namespace {

// The blocks a call of the window library made and has not freed, while
// one is under way: at most this many (its start on an X server makes a
// few thousand); past it, the rest is reported as any leak is.
// Each is kept with its bits turned over: the leak check takes whatever in
// the program looks like a pointer for one, and a list of the blocks would
// hold every one of them.
constexpr int kMostCallBlocks = 1 << 16;
uintptr_t g_callBlocks[kMostCallBlocks];
int g_callBlockCount = 0;
std::atomic<bool> g_noting{false};
pthread_t g_callThread;

// Called by the allocator itself: no allocation, no lock. Only the thread
// that makes the call notes its blocks; the others (a coder, the plug-in's
// workers) go on beside it unnoted.
bool OnCallingThread() {
  return g_noting.load(std::memory_order_acquire) && pthread_equal(pthread_self(), g_callThread);
}

void NoteMade(const volatile void* block, size_t) {
  if (OnCallingThread() && g_callBlockCount < kMostCallBlocks)
    g_callBlocks[g_callBlockCount++] = ~reinterpret_cast<uintptr_t>(block);
}

void NoteFreed(const volatile void* block) {
  if (!OnCallingThread()) return;
  // Latest first: a call frees mostly what it has just made.
  const uintptr_t turned = ~reinterpret_cast<uintptr_t>(block);
  for (int i = g_callBlockCount - 1; i >= 0; --i)
    if (g_callBlocks[i] == turned) {
      g_callBlocks[i] = g_callBlocks[--g_callBlockCount];
      return;
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return kLeakSuppressions;
}

// A suppressed block is not a finding: stderr stays the program's own.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// This compiler's runtime cannot tell the C library's version, so its record
// of the plug-in's thread-local blocks can go stale and crash the leak check
// at exit; the blocks are found through the threads' own storage all the
// same.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

// A call of the window library in which the X server died (in its start
// on the display, say, or as it made a window) is left where the lost
// connection stopped it, and the library is never called again: what the
// call had made stays, some of it held only by the frames the loss unwound
// (a display it was opening, the device it had not made current yet). The
// system's libraries keep no frame pointers, so their blocks name one
// function of theirs at most, and no name in the list could tell them from
// ours. Instead the blocks made on the calling thread are noted from the
// call's beginning to its end; when the display was lost in it, those still
// held are the libraries' and are not leaks of the run's. A call that ends
// well notes nothing: what it made is checked as ever.
__attribute__((visibility("default"), used)) void gyrelle_leaks_call_begins() {
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(NoteMade, NoteFreed) != 0;
  if (!hooked) return;
  g_callBlockCount = 0;
  g_callThread = pthread_self();
  g_noting.store(true, std::memory_order_release);
}

__attribute__((visibility("default"), used)) void gyrelle_leaks_call_ends(int lost) {
  if (!g_noting.exchange(false)) return;
  if (lost)
    for (int i = 0; i < g_callBlockCount; ++i) __lsan_ignore_object(reinterpret_cast<const void*>(~g_callBlocks[i]));
  g_callBlockCount = 0;
}

}  // extern "C"
