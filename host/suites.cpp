/*
 * Builds the buffer and handle callback tables handed to a plug-in, and counts how the plug-in
 * uses them. Buffers live in one process-wide map keyed by a rising id, and each carries its size
 * and lock count. Allocation is checked against the configured space and refusal flags, and every
 * buffer leaves through ForgetBuffer, which hands its block to FreeLater. The handle procs pass
 * through to the platform's handle calls and count creations and disposals. ResetBufferSuite and
 * ResetHandleSuite start a fresh count, and the Get...Stats calls read it.
 */
#include "host/suites.h"

#include <cstdlib>
#include <map>
#include <new>

#include "host/freeing.h"
#include "platform/memory.h"

namespace gyhost {

namespace {

constexpr OSErr16 kMemFull = -108;
constexpr OSErr16 kParamErr = -50;
// Blocks at least this large wait for the buffers freed before them to be
// gone (smaller frees are made at once).
constexpr int32_t kAwaitFreesFrom = int32_t(1) << 20;

// lockCount goes up on each lock and down on each unlock, never below zero; everLocked stays true
// once set and feeds the neverLocked count.
struct HostBuffer {
  void* block = nullptr;
  int64_t size = 0;
  int32_t lockCount = 0;
  bool everLocked = false;
};

// Ids only rise between resets, so a stale id from a freed buffer finds nothing in `live`.
struct BufferState {
  BufferSuiteConfig config;
  std::map<BufferID, HostBuffer> live;
  BufferID nextId = 1;
  BufferStats stats;
};

BufferState& Buffers() {
  static BufferState state;
  return state;
}

HandleStats g_handleStats;

// `it` must point into `s.live`. A buffer is counted as never locked only here, when it leaves the
// map, so GetBufferStats counts each one once.
void ForgetBuffer(BufferState& s, std::map<BufferID, HostBuffer>::iterator it) {
  if (!it->second.everLocked) ++s.stats.neverLocked;
  // The plug-in's pyramid is freed as its filter ends: the host goes on
  // while its pages are unmapped.
  FreeLater(it->second.block, it->second.size);
  s.stats.outstandingBytes -= it->second.size;
  --s.stats.outstanding;
  s.live.erase(it);
}

OSErr16 AllocateBuffer(int32_t size, BufferID* id) {
  BufferState& s = Buffers();
  if (!id) return kParamErr;
  *id = 0;
  if (size < 0) return kParamErr;
  // The sum is taken in int64. For example, with maxSpace 10 MB, 9 MB outstanding and a 2 MB
  // request, the buffer is refused and a refusal is counted, with nothing allocated.
  if (s.config.refuseAllocate || s.stats.outstandingBytes + size > s.config.maxSpace) {
    ++s.stats.refusals;
    return kMemFull;
  }
  // What was freed before is gone before a large block is taken.
  if (size >= kAwaitFreesFrom) AwaitFreeing();
  // A zero-size request still gets a distinct non-null block of one byte, so it can be locked and
  // freed like any other; its recorded size stays 0.
  void* block = std::malloc(size > 0 ? size_t(size) : 1);
  if (!block) {
    // The system's refusal, unlike the suite's own limit, is the run's
    // memory whatever the plug-in makes of it.
    NoteAllocationRefused();
    ++s.stats.refusals;
    return kMemFull;
  }
  BufferID newId = s.nextId++;
  // Once the counter has wrapped round to 0, that value is skipped, so the plug-in never gets 0
  // for a buffer that exists.
  if (newId == 0) newId = s.nextId++;  // 0 means "no buffer" to the plug-in
  // The map node's allocation can throw. The block is freed so that nothing leaks, and the plug-in
  // gets kMemFull as for the system's refusal.
  try {
    s.live.emplace(newId, HostBuffer{block, size, 0, false});
  } catch (const std::bad_alloc&) {
    std::free(block);
    NoteAllocationRefused();
    ++s.stats.refusals;
    return kMemFull;
  }
  *id = newId;
  ++s.stats.allocations;
  ++s.stats.outstanding;
  s.stats.outstandingBytes += size;
  if (s.stats.outstandingBytes > s.stats.peakBytes) s.stats.peakBytes = s.stats.outstandingBytes;
  return 0;
}

// The uint8_t argument is ignored. With refuseLock set, every lock returns null, even for a live
// id.
void* LockBuffer(BufferID id, uint8_t) {
  BufferState& s = Buffers();
  auto it = s.live.find(id);
  if (it == s.live.end() || s.config.refuseLock) return nullptr;
  ++it->second.lockCount;
  it->second.everLocked = true;
  return it->second.block;
}

// An unknown id is ignored silently here, while FreeBuffer counts it as a bad free.
void UnlockBuffer(BufferID id) {
  BufferState& s = Buffers();
  auto it = s.live.find(id);
  if (it != s.live.end() && it->second.lockCount > 0) --it->second.lockCount;
}

// A buffer is freed even while locked, because lockCount is not checked. An id that is unknown or
// already freed only adds to badFrees.
void FreeBuffer(BufferID id) {
  BufferState& s = Buffers();
  auto it = s.live.find(id);
  if (it == s.live.end()) {
    ++s.stats.badFrees;
    return;
  }
  ++s.stats.frees;
  ForgetBuffer(s, it);
}

// The result is clamped to [0, INT32_MAX] because the proc returns int32. With an 8 GB limit and
// nothing outstanding, it reports INT32_MAX.
int32_t BufferSpace() {
  const BufferState& s = Buffers();
  const int64_t left = s.config.maxSpace - s.stats.outstandingBytes;
  return int32_t(left < 0 ? 0 : (left > INT32_MAX ? INT32_MAX : left));
}

Handle NewHostHandle(int32_t size) {
  Handle h = NewHandle(size);
  if (h) ++g_handleStats.created;
  return h;
}

void DisposeHostHandle(Handle h) {
  if (!h) return;
  ++g_handleStats.disposed;
  DisposeHandle(h);
}

// Clamped the same way, so a handle above 2 GB reports INT32_MAX.
int32_t GetHostHandleSize(Handle h) {
  const int64_t size = GetHandleSize(h);
  return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

OSErr16 SetHostHandleSize(Handle h, int32_t newSize) {
  if (!h || newSize < 0) return kParamErr;
  return SetHandleSize(h, newSize) ? 0 : kMemFull;
}

// Handles never move while locked or unlocked in this host, so locking only
// hands out the current address.
char* LockHostHandle(Handle h, uint8_t) { return h ? *h : nullptr; }
void UnlockHostHandle(Handle) {}
// Nothing is ever held back to recover, so this has no work to do.
void RecoverSpace(int32_t) {}

}  // namespace

// Leftovers are freed first, through FreeLater. Their effect on the stats is then wiped, and
// restarting ids at 1 is sound because the map is empty.
void ResetBufferSuite(const BufferSuiteConfig& config) {
  ReleaseLeftoverBuffers();
  BufferState& s = Buffers();
  s.config = config;
  s.stats = BufferStats{};
  s.nextId = 1;
}

BufferProcs MakeBufferProcs() {
  BufferProcs procs{};
  procs.bufferProcsVersion = kCurrentBufferProcsVersion;
  procs.numBufferProcs = kCurrentBufferProcsCount;
  procs.allocateProc = AllocateBuffer;
  procs.lockProc = LockBuffer;
  procs.unlockProc = UnlockBuffer;
  procs.freeProc = FreeBuffer;
  procs.spaceProc = BufferSpace;
  return procs;
}

// A copy is made so that live buffers never locked can be added to it without counting them twice
// when they are freed later.
BufferStats GetBufferStats() {
  BufferState& s = Buffers();
  BufferStats stats = s.stats;
  for (const auto& entry : s.live) {
    if (!entry.second.everLocked) ++stats.neverLocked;
  }
  return stats;
}

// Returns how many buffers were still live. Each is freed as FreeBuffer would free it, but none
// counts toward frees or badFrees.
int64_t ReleaseLeftoverBuffers() {
  BufferState& s = Buffers();
  int64_t count = 0;
  while (!s.live.empty()) {
    ForgetBuffer(s, s.live.begin());
    ++count;
  }
  return count;
}

void ResetHandleSuite() { g_handleStats = HandleStats{}; }

HandleProcs MakeHandleProcs() {
  HandleProcs procs{};
  procs.handleProcsVersion = kCurrentHandleProcsVersion;
  procs.numHandleProcs = kCurrentHandleProcsCount;
  procs.newProc = NewHostHandle;
  procs.disposeProc = DisposeHostHandle;
  procs.getSizeProc = GetHostHandleSize;
  procs.setSizeProc = SetHostHandleSize;
  procs.lockProc = LockHostHandle;
  procs.unlockProc = UnlockHostHandle;
  procs.recoverSpaceProc = RecoverSpace;
  // Both dispose procs share one function, so either one counts toward disposed.
  procs.disposeRegularHandleProc = DisposeHostHandle;
  return procs;
}

HandleStats GetHandleStats() { return g_handleStats; }

}  // namespace gyhost
