#include "platform/memory.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr uint32_t kHandleMagic = 0x48646C21;  // guards against freeing a foreign pointer as a handle

struct HandleRecord {
  char* data;  // first member: a Handle points at this word
  int64_t size;
  uint32_t magic;
};

std::atomic<int64_t> g_budget{-1};
std::atomic<int64_t> g_refusals{0};
std::atomic<void (*)()> g_refusalHook{nullptr};

bool TakeFromBudget() {
  int64_t b = g_budget.load();
  while (b >= 0) {
    if (b == 0) {
      NoteAllocationRefused();
      return false;
    }
    if (g_budget.compare_exchange_weak(b, b - 1)) return true;
  }
  return true;
}

// The block the system gave, or null, noted as refused.
void* Noted(void* block) {
  if (!block) NoteAllocationRefused();
  return block;
}

HandleRecord* RecordOf(Handle h) {
  auto* r = reinterpret_cast<HandleRecord*>(h);
  return (r && r->magic == kHandleMagic) ? r : nullptr;
}

}  // namespace

void SetSystemAllocationBudget(int64_t successes) { g_budget.store(successes); }

int64_t AllocationRefusals() { return g_refusals.load(); }
void NoteAllocationRefused() {
  g_refusals.fetch_add(1);
  if (void (*hook)() = g_refusalHook.load()) hook();
}

void TellAllocationRefusalsTo(void (*hook)()) { g_refusalHook.store(hook); }

Handle NewHandle(int64_t size) {
  if (size < 0 || !TakeFromBudget()) return nullptr;
  auto* r = static_cast<HandleRecord*>(Noted(std::malloc(sizeof(HandleRecord))));
  if (!r) return nullptr;
  r->data = static_cast<char*>(Noted(std::malloc(size > 0 ? size_t(size) : 1)));
  if (!r->data) {
    std::free(r);
    return nullptr;
  }
  r->size = size;
  r->magic = kHandleMagic;
  return &r->data;
}

Handle NewHandleClear(int64_t size) {
  Handle h = NewHandle(size);
  if (h && size > 0) std::memset(*h, 0, size_t(size));
  return h;
}

void DisposeHandle(Handle h) {
  HandleRecord* r = RecordOf(h);
  if (!r) return;
  r->magic = 0;
  std::free(r->data);
  std::free(r);
}

int64_t GetHandleSize(Handle h) {
  HandleRecord* r = RecordOf(h);
  return r ? r->size : 0;
}

bool SetHandleSize(Handle h, int64_t newSize) {
  HandleRecord* r = RecordOf(h);
  if (!r || newSize < 0) return false;
  if (newSize > r->size && !TakeFromBudget()) return false;
  char* grown = static_cast<char*>(Noted(std::realloc(r->data, newSize > 0 ? size_t(newSize) : 1)));
  if (!grown) return false;
  r->data = grown;
  r->size = newSize;
  return true;
}

void* NewPtr(int64_t size) {
  if (size < 0 || !TakeFromBudget()) return nullptr;
  return Noted(std::malloc(size > 0 ? size_t(size) : 1));
}

void* NewPtrClear(int64_t size) {
  if (size < 0 || !TakeFromBudget()) return nullptr;
  return Noted(std::calloc(size > 0 ? size_t(size) : 1, 1));
}

void DisposePtr(void* p) { std::free(p); }

namespace {

// The whole pages inside a block, [first, end): the partial ones at its
// ends may belong to neighbours (or hold the allocator's own records).
bool WholePages(void* block, int64_t bytes, uintptr_t* first, uintptr_t* end) {
  if (!block || bytes <= 0) return false;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  if (page == 0 || (page & (page - 1)) != 0) return false;
  *first = (uintptr_t(block) + page - 1) & ~(page - 1);
  *end = (uintptr_t(block) + uintptr_t(bytes)) & ~(page - 1);
  return *end > *first;
}

}  // namespace

void CommitPagesForWriting(void* block, int64_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // The partial pages at the ends cost at most two faults.
  uintptr_t first = 0, end = 0;
  if (WholePages(block, bytes, &first, &end)) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)bytes;
#endif
}

void ReleasePages(void* block, int64_t bytes) {
  uintptr_t first = 0, end = 0;
  if (WholePages(block, bytes, &first, &end)) madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

bool SaysOutOfMemory(const char* message) {
  if (!message) return false;
  std::string lower(message);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  static constexpr const char* kWords[] = {"out of memory", "insufficient memory", "not enough memory",
                                           "allocate memory", "memory allocation failed"};
  for (const char* w : kWords)
    if (lower.find(w) != std::string::npos) return true;
  // libtiff's own phrase, matched as it writes it: the C library says "No
  // space left on device" for a full disk.
  return std::strstr(message, "No space for ") != nullptr;
}
