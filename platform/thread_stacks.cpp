#include "platform/thread_stacks.h"

#include <pthread.h>
#include <sys/resource.h>

namespace {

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

bool FitThreadStacksToAddressSpace() {
  if (kSanitized) return false;
  rlimit space{};
  if (getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY) return false;
  pthread_attr_t attr;
  if (pthread_getattr_default_np(&attr) != 0) return false;
  const bool set = pthread_attr_setstacksize(&attr, size_t(kFittedThreadStackBytes)) == 0 &&
                   pthread_setattr_default_np(&attr) == 0;
  pthread_attr_destroy(&attr);
  return set;
}
