/*
 * Measures the address-space limit and a thread's stack cost, and under a finite limit shrinks the
 * stack of later threads through the process-wide default thread attributes.
 */
#include "platform/thread_stacks.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace {

// Sanitizers are told by GCC's macros or by Clang's __has_feature.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

}  // namespace

int64_t AddressSpaceLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  // Clamped so that a limit beyond the int64 range still reads as positive.
  return int64_t(std::min<rlim_t>(limit.rlim_cur, rlim_t(INT64_MAX)));
}

int64_t ThreadStackBytes() {
  size_t size = 0;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  // Without a readable default, 8 MiB is assumed; one page is added for the guard.
  return int64_t(size > 0 ? size : size_t(8) << 20) + sysconf(_SC_PAGESIZE);
}

bool FitThreadStacksToAddressSpace() {
  if (kSanitized || AddressSpaceLimit() <= 0) return false;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) != 0) return false;
  const bool set = pthread_attr_setstacksize(&attr, size_t(kFittedThreadStackBytes)) == 0 &&
                   pthread_setattr_default_np(&attr) == 0;
  pthread_attr_destroy(&attr);
  return set;
}
