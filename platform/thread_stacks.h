// The stacks of the threads a run starts, fitted to an address-space limit.
// Under ulimit -v (RLIMIT_AS) every thread's stack counts whole against the
// limit, touched or not, and the default is the main thread's RLIMIT_STACK,
// 8 MiB: ten threads would take 80 MiB of a limit whose run needs 40.
#pragma once

#include <cstdint>

// The address-space limit (ulimit -v) of this process; 0: none.
int64_t AddressSpaceLimit();
// The address space a thread started now takes: its stack and guard page.
int64_t ThreadStackBytes();

// What a thread started under an address-space limit is given. The deepest
// of the run's threads (a filter worker on the polyhedral layouts with
// region edges and Tissot circles, a coder, the freeing thread, a TIFF
// reader's) touches 36 KiB of its stack, its thread record and TLS
// included; the rest about 12 KiB. Fourteen times that leaves room for a
// library's deeper path and a signal handler.
constexpr int64_t kFittedThreadStackBytes = int64_t(512) << 10;

// Under a finite address-space limit, makes every thread started from now
// on take kFittedThreadStackBytes of stack (with its guard page as ever);
// false, leaving the default, without a limit, where the
// system refuses, or in a sanitized build, whose instrumented frames are
// several times larger (and whose shadow memory no limit can hold).
bool FitThreadStacksToAddressSpace();
