// The stop signals (SIGINT, SIGTERM, SIGHUP) as a user's shell starts a
// program: handled by default and not blocked, whatever the test was started
// with. A runner or a script's background job may start a test with SIGINT
// or SIGHUP ignored, which a program it starts keeps ignored.
#pragma once

#include <signal.h>
#include <spawn.h>

inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// In a forked child before it execs.
inline void DefaultStopsHere() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int sig : kStopSignals) {
    signal(sig, SIG_DFL);
    sigaddset(&stops, sig);
  }
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// For a child started with `attr`: its flags to OR into those the caller
// sets (posix_spawnattr_setflags sets them all at once).
inline short DefaultStopsFor(posix_spawnattr_t* attr) {
  sigset_t stops, mask;
  sigemptyset(&stops);
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  for (int sig : kStopSignals) {
    sigaddset(&stops, sig);
    sigdelset(&mask, sig);
  }
  posix_spawnattr_setsigdefault(attr, &stops);
  posix_spawnattr_setsigmask(attr, &mask);
  return POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
}
