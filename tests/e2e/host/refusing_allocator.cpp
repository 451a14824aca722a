// Stands in front of the C library's allocator in a gyrelle run started with
// it in LD_PRELOAD: from the moment the run opens a file whose path holds
// GYRELLE_TEST_REFUSE_AFTER (its GYRELLE_TEST_REFUSE_AT-th such opening,
// the first unless given), every allocation of GYRELLE_TEST_REFUSE_FROM
// bytes or more is refused with ENOMEM, as the system refuses them once an
// address-space limit is lowered under a running run. The first refusal
// creates the file GYRELLE_TEST_REFUSED, so that a test knows the run
// reached the point it asked for. Smaller blocks are still given: the run
// can say what happened.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using FopenFn = FILE* (*)(const char*, const char*);
using Open2Fn = int (*)(const char*, int);

const char* g_after = nullptr;
const char* g_refusedFile = nullptr;
long g_at = 1;
size_t g_from = ~size_t(0);
std::atomic<long> g_openings{0};
std::atomic<bool> g_refusing{false};
std::atomic<bool> g_told{false};

std::atomic<OpenFn> g_open{nullptr}, g_open64{nullptr};
std::atomic<OpenAtFn> g_openat{nullptr}, g_openat64{nullptr};
std::atomic<FopenFn> g_fopen{nullptr}, g_fopen64{nullptr};
std::atomic<Open2Fn> g_open2{nullptr}, g_open64_2{nullptr};

// The C library's own, looked up at the first call (a library's
// constructor may open a file before this one's runs).
template <typename Fn>
Fn Next(std::atomic<Fn>* slot, const char* name) {
  Fn fn = slot->load();
  if (!fn) slot->store(fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name)));
  return fn;
}

__attribute__((constructor)) void Start() {
  g_after = std::getenv("GYRELLE_TEST_REFUSE_AFTER");
  g_refusedFile = std::getenv("GYRELLE_TEST_REFUSED");
  if (const char* at = std::getenv("GYRELLE_TEST_REFUSE_AT")) g_at = std::strtol(at, nullptr, 10);
  if (const char* from = std::getenv("GYRELLE_TEST_REFUSE_FROM")) g_from = std::strtoull(from, nullptr, 10);
  // The one used inside an allocation is looked up before any.
  Next(&g_open, "open");
}

void Opening(const char* path) {
  if (g_after && path && std::strstr(path, g_after) && g_openings.fetch_add(1) + 1 == g_at) g_refusing.store(true);
}

bool Refused(size_t bytes) {
  if (!g_refusing.load() || bytes < g_from) return false;
  if (g_refusedFile && !g_told.exchange(true)) {
    const int fd = g_open.load()(g_refusedFile, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  errno = ENOMEM;
  return true;
}

mode_t ModeOf(int flags, va_list* args) { return (flags & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(*args, int)) : 0; }

}  // namespace

// Whatever the build hides, these stand in front of the C library's.
#pragma GCC visibility push(default)
extern "C" {

void* malloc(size_t bytes) noexcept { return Refused(bytes) ? nullptr : __libc_malloc(bytes); }
void* calloc(size_t count, size_t size) noexcept {
  const bool fits = size == 0 || count <= ~size_t(0) / size;
  return fits && Refused(count * size) ? nullptr : __libc_calloc(count, size);
}
void* realloc(void* block, size_t bytes) noexcept { return Refused(bytes) ? nullptr : __libc_realloc(block, bytes); }
void* memalign(size_t alignment, size_t bytes) noexcept {
  return Refused(bytes) ? nullptr : __libc_memalign(alignment, bytes);
}
void* aligned_alloc(size_t alignment, size_t bytes) noexcept {
  return Refused(bytes) ? nullptr : __libc_memalign(alignment, bytes);
}
int posix_memalign(void** block, size_t alignment, size_t bytes) noexcept {
  if (Refused(bytes)) return ENOMEM;
  void* p = __libc_memalign(alignment, bytes);
  if (!p) return ENOMEM;
  *block = p;
  return 0;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, &args);
  va_end(args);
  Opening(path);
  return Next(&g_open, "open")(path, flags, mode);
}
int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, &args);
  va_end(args);
  Opening(path);
  return Next(&g_open64, "open64")(path, flags, mode);
}
int openat(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, &args);
  va_end(args);
  Opening(path);
  return Next(&g_openat, "openat")(folder, path, flags, mode);
}
int openat64(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, &args);
  va_end(args);
  Opening(path);
  return Next(&g_openat64, "openat64")(folder, path, flags, mode);
}
int __open_2(const char* path, int flags) {
  Opening(path);
  return Next(&g_open2, "__open_2")(path, flags);
}
int __open64_2(const char* path, int flags) {
  Opening(path);
  return Next(&g_open64_2, "__open64_2")(path, flags);
}
FILE* fopen(const char* path, const char* mode) {
  Opening(path);
  return Next(&g_fopen, "fopen")(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
  Opening(path);
  return Next(&g_fopen64, "fopen64")(path, mode);
}

}  // extern "C"
#pragma GCC visibility pop
