// What a sanitized program needs so that its leak check at exit reports our
// own leaks and nothing else, built into the program itself: a run by
// hand, with no LSAN_OPTIONS or ASAN_OPTIONS, ends with its own status when
// there are none. The suppressions are tests/lsan.supp, made into a string
// when the tree is configured (cmake/LeakSuppressions.cmake). Options a
// person sets still add to these and win.
#include "leak_suppressions.inc"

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

}  // extern "C"
