#include "platform/temp_registry.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

// A slot is free, being filled (its path not yet whole: a handler skips
// it, and its file does not exist yet), or holding a path.
enum : int32_t { kFree = 0, kFilling = 1, kHeld = 2 };

struct TempRegistry {
  std::atomic<int32_t> state[kTempRegistrySlots];
  char path[kTempRegistrySlots][kTempRegistryPathBytes];
  int32_t folder[kTempRegistrySlots];  // the held folder's descriptor, or -1
  std::atomic<int32_t> stopping;
  std::atomic<int32_t> placing;  // sets being put in place now
  std::atomic<uint64_t> told[kTempRegistryTold];  // 0: free
};

namespace {

// A set's placing is a few renames once its files are whole; a thread
// that never ends it (stopped in a debugger) is not waited for forever.
constexpr int kMostPlacingWaitMs = 10000;

// Zero-initialised storage: untouched slots cost no memory.
TempRegistry g_own;
std::atomic<TempRegistry*> g_shared{nullptr};

}  // namespace

TempRegistry* TempRegistryInUse() {
  TempRegistry* shared = g_shared.load();
  return shared ? shared : &g_own;
}

void TempRegistryShare(TempRegistry* shared) { g_shared.store(shared); }

int32_t TempRegistryAdd(const char* path) { return TempRegistryAddIn(-1, path); }

int32_t TempRegistryAddIn(int folder, const char* path) {
  if (!path) return -1;
  const size_t length = std::strlen(path);
  if (length == 0 || length >= kTempRegistryPathBytes) return -1;
  TempRegistry* r = TempRegistryInUse();
  for (int32_t i = 0; i < kTempRegistrySlots; ++i) {
    int32_t expected = kFree;
    if (!r->state[i].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(r->path[i], path, length + 1);
    r->folder[i] = folder < 0 ? -1 : folder;
    r->state[i].store(kHeld);
    return i;
  }
  return -1;
}

void TempRegistryRemove(int32_t slot) {
  if (slot < 0 || slot >= kTempRegistrySlots) return;
  TempRegistryInUse()->state[slot].store(kFree);
}

int TempRegistryFolder(int32_t slot) {
  if (slot < 0 || slot >= kTempRegistrySlots) return -1;
  TempRegistry* r = TempRegistryInUse();
  return r->state[slot].load() == kHeld ? r->folder[slot] : -1;
}

void TempRegistryNoteStop() { TempRegistryInUse()->stopping.store(1); }
void TempRegistryClearStop() { TempRegistryInUse()->stopping.store(0); }
bool TempRegistryStopping() { return TempRegistryInUse()->stopping.load() != 0; }

void TempRegistryBeginPlacing() { TempRegistryInUse()->placing.fetch_add(1); }
void TempRegistryEndPlacing() { TempRegistryInUse()->placing.fetch_sub(1); }

void TempRegistryUnlinkAll() {
  TempRegistry* r = TempRegistryInUse();
  // The placing thread sees the stop between two of its files and puts the
  // set back; poll(2) is the wait a handler may make.
  for (int waited = 0; r->placing.load() != 0 && waited < kMostPlacingWaitMs; ++waited) ::poll(nullptr, 0, 1);
  for (int32_t i = 0; i < kTempRegistrySlots; ++i) {
    if (r->state[i].load() != kHeld) continue;
    if (r->folder[i] < 0) {
      ::unlink(r->path[i]);
      continue;
    }
    const char* slash = std::strrchr(r->path[i], '/');
    ::unlinkat(r->folder[i], slash ? slash + 1 : r->path[i], 0);
  }
}

bool TempRegistryFirstTelling(uint64_t key) {
  if (key == 0) key = 1;
  TempRegistry* r = TempRegistryInUse();
  for (int32_t i = 0; i < kTempRegistryTold; ++i) {
    uint64_t there = r->told[i].load();
    if (there == key) return false;
    if (there == 0 && r->told[i].compare_exchange_strong(there, key)) return true;
    if (there == key) return false;
  }
  return true;
}

int32_t TempRegistryCount() {
  TempRegistry* r = TempRegistryInUse();
  int32_t n = 0;
  for (int32_t i = 0; i < kTempRegistrySlots; ++i) n += r->state[i].load() != kFree;
  return n;
}
