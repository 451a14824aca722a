/*
 * Keeps the settings a host forces on the platform in process-wide atomics, one per key.
 * GyrellePlatformConfigure matches the key string and stores the value; hook and counter keys
 * carry a pointer cast through intptr_t, and 0 means none. The canvas keys are refused until
 * PlatformHonourCanvas has been called. Keys matched by none of the fixed names go to UiConfigure,
 * then to the allocation budget. The accessors only load, and each hook call checks for a null
 * hook first.
 */
#include "platform/config.h"

#include <atomic>
#include <cstring>

#include "platform/memory.h"
#include "platform/temp_registry.h"
#include "platform/ui/front_end_config.h"

namespace {
std::atomic<int32_t> g_processors{0};
std::atomic<bool> g_inline{false};
std::atomic<bool> g_keepCachedSettings{false};
std::atomic<int32_t> g_canvasWidth{0}, g_canvasHeight{0};
std::atomic<bool> g_canvasHonoured{false};
std::atomic<PlatformFileWrittenHook> g_fileWritten{nullptr};
std::atomic<PlatformNoteHook> g_note{nullptr};
std::atomic<PlatformExportHook> g_export{nullptr};
// 0 means no limit was given. The unit is kept apart so that the limit can be shown as it was
// typed.
std::atomic<int64_t> g_memoryLimit{0};
std::atomic<int32_t> g_memoryLimitUnit{0};
std::atomic<int64_t> g_memoryHeld{0};
std::atomic<int64_t> g_memoryReadWidth{0};
std::atomic<bool> g_commandLineSaves{false};
std::atomic<bool> g_resultUnwanted{false};
// These counters belong to the host. The plug-in only adds one to them and never frees them.
std::atomic<int32_t*> g_writeFailures{nullptr};
std::atomic<int32_t*> g_writeRefusals{nullptr};
std::atomic<const UiHostSteps*> g_hostSteps{nullptr};

// Values outside 1 to 32767 become 0. For example, 40000 becomes 0, which PlatformCanvasSize then
// takes as no canvas.
int32_t CanvasSide(int64_t value) { return value > 0 && value <= 32767 ? int32_t(value) : 0; }
}  // namespace

int GyrellePlatformConfigure(const char* key, int64_t value) {
  if (!key) return -1;
  if (std::strcmp(key, "processors") == 0) {
    // Zero or negative both mean the machine's own count.
    g_processors.store(value > 0 ? int32_t(value) : 0);
    return 0;
  }
  if (std::strcmp(key, "inline_tasks") == 0) {
    g_inline.store(value != 0);
    return 0;
  }
  if (std::strcmp(key, "file_written_hook") == 0) {
    // A 0 value stores a null hook, which PlatformNoteFileWritten then skips.
    g_fileWritten.store(reinterpret_cast<PlatformFileWrittenHook>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "note_hook") == 0) {
    g_note.store(reinterpret_cast<PlatformNoteHook>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "memory_limit") == 0) {
    g_memoryLimit.store(value > 0 ? value : 0);
    return 0;
  }
  if (std::strcmp(key, "memory_limit_unit") == 0) {
    // Only 0, 10, 20, 30 and 40 are kept. For example, 25 or 50 falls back to 0, which means
    // bytes.
    g_memoryLimitUnit.store(value >= 0 && value <= 40 && value % 10 == 0 ? int32_t(value) : 0);
    return 0;
  }
  if (std::strcmp(key, "memory_held") == 0) {
    g_memoryHeld.store(value > 0 ? value : 0);
    return 0;
  }
  if (std::strcmp(key, "memory_read_width") == 0) {
    g_memoryReadWidth.store(value > 0 ? value : 0);
    return 0;
  }
  if (std::strcmp(key, "export_hook") == 0) {
    g_export.store(reinterpret_cast<PlatformExportHook>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "temporary_registry") == 0) {
    TempRegistryShare(reinterpret_cast<TempRegistry*>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "write_failures") == 0) {
    g_writeFailures.store(reinterpret_cast<int32_t*>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "allocation_refusal_hook") == 0) {
    TellAllocationRefusalsTo(reinterpret_cast<void (*)()>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "write_refusals") == 0) {
    g_writeRefusals.store(reinterpret_cast<int32_t*>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "command_line_saves") == 0) {
    g_commandLineSaves.store(value != 0);
    return 0;
  }
  if (std::strcmp(key, "dialog_host_steps") == 0) {
    g_hostSteps.store(reinterpret_cast<const UiHostSteps*>(static_cast<intptr_t>(value)));
    return 0;
  }
  if (std::strcmp(key, "no_result") == 0) {
    g_resultUnwanted.store(value != 0);
    return 0;
  }
  if (std::strcmp(key, "keep_cached_settings") == 0) {
    g_keepCachedSettings.store(value != 0);
    return 0;
  }
  // A plug-in that cannot render onto a canvas must say so, or the host
  // would hand it a canvas it never fills.
  const bool canvasKey = std::strcmp(key, "canvas_width") == 0 || std::strcmp(key, "canvas_height") == 0;
  // Until the plug-in has honoured the canvas, a canvas key gets -1 just as an unknown key does,
  // so the host can tell that its canvas would go unfilled.
  if (canvasKey && !g_canvasHonoured.load()) return -1;
  if (std::strcmp(key, "canvas_width") == 0) {
    g_canvasWidth.store(CanvasSide(value));
    return 0;
  }
  if (std::strcmp(key, "canvas_height") == 0) {
    g_canvasHeight.store(CanvasSide(value));
    return 0;
  }
  // UiConfigure is asked before the budget key, so a key it accepts never reaches the check below.
  if (UiConfigure(key, value)) return 0;
  if (std::strcmp(key, "system_alloc_budget") == 0) {
    SetSystemAllocationBudget(value);
    return 0;
  }
  return -1;
}

int32_t PlatformForcedProcessorCount() { return g_processors.load(); }
bool PlatformTasksForcedInline() { return g_inline.load(); }
bool PlatformKeepsCachedSettings() { return g_keepCachedSettings.load(); }

void PlatformNoteFileWritten(const char* utf8Path) {
  // The hook is loaded once into a local, so the null check and the call see the same value even
  // if another thread stores a new one.
  if (const PlatformFileWrittenHook hook = g_fileWritten.load(); hook && utf8Path) hook(utf8Path);
}

bool PlatformSavesFromCommandLine() { return g_commandLineSaves.load(); }
const UiHostSteps* PlatformHostSteps() { return g_hostSteps.load(); }

int64_t PlatformMemoryLimit() { return g_memoryLimit.load(); }
int32_t PlatformMemoryLimitUnit() { return g_memoryLimitUnit.load(); }
int64_t PlatformRunHeldBytes() { return g_memoryHeld.load(); }
int64_t PlatformRunReadWidth() { return g_memoryReadWidth.load(); }
bool PlatformResultUnwanted() { return g_resultUnwanted.load(); }

void PlatformNote(const char* utf8Line) {
  if (const PlatformNoteHook hook = g_note.load(); hook && utf8Line) hook(utf8Line);
}

void PlatformNoteExport(int32_t state, const char* utf8Words) {
  // Unlike the other hooks, a null `utf8Words` is still passed on, because the end of a save
  // carries no words.
  if (const PlatformExportHook hook = g_export.load()) hook(state, utf8Words);
}

void PlatformNoteWriteFailure() {
  if (int32_t* failures = g_writeFailures.load()) ++*failures;
}

void PlatformNoteWriteRefusal() {
  // A host that keeps no count of refusals hears of a file not written.
  if (int32_t* refusals = g_writeRefusals.load())
    ++*refusals;
  else
    PlatformNoteWriteFailure();
}

bool PlatformHonourCanvas() {
  // Calling this again changes nothing.
  g_canvasHonoured.store(true);
  return true;
}

bool PlatformCanvasSize(int32_t* width, int32_t* height) {
  const int32_t w = g_canvasWidth.load(), h = g_canvasHeight.load();
  // Both sides must be set. Width 1920 with height 0 returns false and leaves both outputs
  // untouched.
  if (w < 1 || h < 1) return false;
  *width = w;
  *height = h;
  return true;
}
