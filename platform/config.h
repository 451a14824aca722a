// Settings of the stand-in platform that the host (or a test) may force:
// how many processors the task layer reports, whether preemptive tasks exist
// at all, and a budget after which system allocations are refused. The plug-in
// itself reads no environment; a host reaches these through the exported hook.
#pragma once

#include <cstdint>

extern "C" {
// Returns 0 when the key is known, -1 otherwise. Keys: "processors" (0 means
// the machine's count), "inline_tasks" (nonzero: no preemptive tasks),
// "system_alloc_budget" (-1: unlimited), "keep_cached_settings" (nonzero: the
// dialog's OK leaves the cached last settings as they were), "canvas_width"
// and "canvas_height" (the host's canvas, 1 to 32767 each; 0: none),
// "file_written_hook" (a PlatformFileWrittenHook the host names each file
// an export put in place with; 0: none), "command_line_saves" (nonzero: the
// saves were asked for on a command line, with no one at a window: what
// they write is not handed to a desktop program, only named),
// "dialog_host_steps" (a const UiHostSteps*, kept with its texts for the
// run by the host: steps it takes in a dialog a person drives; 0: none),
// "write_failures" (an int32_t* the plug-in adds one to for each export file
// the disk or the folder would not take; 0: none), "note_hook" (a
// PlatformNoteHook the host shows an export's note with, a line of words
// about a file that was written all the same, or about a size put into
// range before the export starts; 0: none), "no_result"
// (nonzero: the host keeps no result, as a run for its saves alone: the
// invocation makes the dialog's saves and ends without rendering),
// "temporary_registry" (the host's TempRegistry*, which the plug-in's
// temporaries are entered in so that the host's signal handler can remove
// them; 0: the plug-in's own), "export_hook" (a PlatformExportHook the host
// is told with of each save a chooser of the dialog starts and of how it
// ended, so that a run stopped meanwhile names it; 0: none),
// "memory_limit" (the bytes the host plans against instead of the
// machine's memory, --memory-limit; 0: none) and "memory_limit_unit" (the
// unit it was typed in as a power of two: 0 bytes, 10 K, 20 M, 30 G, 40 T),
// "memory_held" (the bytes the host's plan counts the run holding beside
// each export: its pictures, the filter's levels, the program),
// "memory_read_width" (the width of the picture the filter reads) and
// "allocation_refusal_hook" (a void (*)() the plug-in calls at every
// allocation refused it, so that the host ends a run that then fails in
// the memory's words; 0: none).
__attribute__((visibility("default"))) int GyrellePlatformConfigure(const char* key, int64_t value);
}
constexpr const char* kPlatformConfigureSymbol = "GyrellePlatformConfigure";

using PlatformFileWrittenHook = void (*)(const char* utf8Path);
using PlatformNoteHook = void (*)(const char* utf8Line);
// `state` kPlatformExportBegins with the save as --save names it
// ("cubemap=/path/c.png"; a set of saves, the brick sphere's, begins each
// member in turn), or, with no words, the end of the save or set under way:
// kPlatformExportInPlace when its files were put in place, kPlatformExportDropped
// when none was (cancelled, stopped or failed).
using PlatformExportHook = void (*)(int32_t state, const char* utf8Words);
constexpr int32_t kPlatformExportBegins = 1, kPlatformExportInPlace = 0, kPlatformExportDropped = -1;

int32_t PlatformForcedProcessorCount();  // 0 when not forced
// Tells the host of a file an export has just put in place, whole.
void PlatformNoteFileWritten(const char* utf8Path);
bool PlatformSavesFromCommandLine();
struct UiHostSteps;
const UiHostSteps* PlatformHostSteps();
// The memory the host was told to plan against (--memory-limit) instead of
// what the machine has; 0: none given. Its unit as typed, a power of two.
int64_t PlatformMemoryLimit();
int32_t PlatformMemoryLimitUnit();
// What the host's plan counts the run holding beside each export, and the
// width of the picture the filter reads (0: not told), so that an export
// asked for in the dialog is weighed as a --save of it is.
int64_t PlatformRunHeldBytes();
int64_t PlatformRunReadWidth();
// Hands the host a note on an export (no hook: unsaid).
void PlatformNote(const char* utf8Line);
// Tells the host of a save the dialog starts, or of the end of the one under
// way (see PlatformExportHook; no hook: untold).
void PlatformNoteExport(int32_t state, const char* utf8Words);
bool PlatformResultUnwanted();
// Tells the host that an export file could not be written: its folder,
// permissions or disk refused it (not a cancel, not a refused layout).
void PlatformNoteWriteFailure();
// Tells the host that a file to write was refused by the rule every written
// file keeps (a pipe, a device, a folder or a write-protected file at its
// name), whenever that was found: the same refusal as before any work.
void PlatformNoteWriteRefusal();
bool PlatformTasksForcedInline();
bool PlatformKeepsCachedSettings();
// Called once (at load) by a plug-in whose final render fills the host's
// canvas; until then the canvas keys are refused. Returns true.
bool PlatformHonourCanvas();
// The canvas the host asked the final render to fill, when it set both sides.
bool PlatformCanvasSize(int32_t* width, int32_t* height);
