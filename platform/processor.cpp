/*
 * Tells at run time whether AVX2 code paths may run, and how many processors this process's
 * threads may share, falling back to the machine's own count.
 */
#include "platform/processor.h"

#include <sched.h>

#include <cerrno>
#include <thread>

bool ProcessorHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // Queried once; the static keeps the answer for every later call.
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
#else
  return false;
#endif
}

int ProcessorsAvailable() {
#if defined(__linux__)
  // A set of the default size holds 1024 processors; a machine with more
  // needs a larger one.
  for (size_t count = CPU_SETSIZE; count <= (size_t(1) << 16); count *= 2) {
    cpu_set_t* set = CPU_ALLOC(count);
    if (!set) break;
    const size_t bytes = CPU_ALLOC_SIZE(count);
    CPU_ZERO_S(bytes, set);
    if (sched_getaffinity(0, bytes, set) == 0) {
      const int n = CPU_COUNT_S(bytes, set);
      CPU_FREE(set);
      if (n > 0) return n;
      break;
    }
    CPU_FREE(set);
    // EINVAL means the set is smaller than the kernel's mask, so the next pass doubles it (1024,
    // then 2048); any other error gives up.
    if (errno != EINVAL) break;
  }
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? int(n) : 1;
}
