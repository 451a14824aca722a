// The sizes an export may be asked for, weighed before any work: a cube
// face larger than the input can fill, and a document whose layer is longer
// than a picture may be or would take more memory than the process can have
// while it is rendered and coded beside what the run already holds.
// The command line's --save and the dialog's export sheets ask the same
// questions here, so that both refuse alike and in the same words, before a
// byte is allocated. Plain functions of numbers: the host shares this file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The largest side the export sheets take; a larger one typed is made this.
constexpr int32_t kExportSheetMaxSide = 30000;

// The cube face side an input of `inputWidth` can fill at twice its own
// resolution: a cube face spans a quarter of the panorama's width.
int32_t LargestUsefulCubeFace(int32_t inputWidth);

// What one layer of `width` x `height` holds while it is made: its canvas
// of four channels of `bytesPerChannel` with the levels above it.
int64_t ExportLayerBytes(int64_t width, int64_t height, int32_t bytesPerChannel);

// The file an export's layer is coded into, by the name it is written to.
enum class ExportFile { Psd, Png, Tiff, Jpeg, Exr };
// By the ending of `path` (any case); a name of no known image ending is a
// layered document.
ExportFile ExportFileOf(const std::string& path);

// What the coder of a layer `width` pixels wide holds beside it at its
// peak, whatever its format and whatever the picture: every layer coder
// writes to its file as it codes (a PSD a plane at a time, a face or map a
// band of rows at a time), so its file is never held, only its own state
// and a few bands of rows.
int64_t ExportCoderBytes(int64_t width);

// An export as a --save asks for it: its kind (psd, jpeg, faces, obj,
// polymap, cubemap, ldraw, brickstats; others render no layer), the name it
// is written to, the options typed, and the picture it is made from.
struct ExportAsk {
  std::string kind;
  std::string path;
  std::vector<std::pair<std::string, std::string>> options;
  int64_t imageWidth = 0, imageHeight = 0;
  int32_t bytesPerChannel = 1;  // the picture's: 1, 2 or 4
  // The colour profile the export's file carries, which its coder copies
  // (the picture's own copy is the run's).
  int64_t iccBytes = 0;
};

// What the export makes and holds: the layer it renders (0 x 0: none), and
// the most it holds at once, its layer, levels and coder together, with the
// coder's copies of the colour profile (not the rows of the render that
// fills it, which ExportPeakBesideRun adds). The JPEG result holds the coefficients of its optimised coding; a model's
// texture holds its coded file whole, at the most it can take.
struct ExportNeed {
  int64_t width = 0, height = 0;
  int32_t bytesPerChannel = 0;
  int64_t peakBytes = 0;
};
ExportNeed ExportNeedOf(const ExportAsk& ask);

// What a pass of the filter `width` pixels wide takes beside the pictures,
// with `workers` tasks, reading a picture `readWidth` wide: its tables, a
// record for each column of the wider of the two, and each task's ring of
// rows. The height does not count: the rows are rendered a band at a time.
int64_t PassWorkBytes(int64_t width, int64_t readWidth, int64_t workers);

// What the run holds beside each export it makes, as its plan counts it:
// the program, the picture, a canvas, the result and the filter's levels;
// the width of the picture the filter reads; its workers.
struct RunBeside {
  int64_t heldBytes = 0;
  int64_t readWidth = 0;
  int64_t workers = 1;
};
// The most the run holds while it makes the export: what it holds beside
// it, the export's pass and the export at its peak. The one figure the
// command line's plan and the dialog's sheets weigh.
int64_t ExportPeakBesideRun(const RunBeside& run, const ExportNeed& need);

// The memory a process may count on and what sets it.
enum class MemorySource { Unknown, Machine, Group, AddressSpace, Given };
struct AvailableMemory {
  int64_t bytes = 0;  // 0: unknown, nothing is weighed
  MemorySource source = MemorySource::Unknown;
  // The unit the figure was given in, as a power of two (0: bytes, 10: K,
  // 20: M, 30: G, 40: T): a --memory-limit as typed, ulimit -v in
  // kilobytes. -1: a figure of the machine's, shown in the unit that suits.
  int32_t unitShift = -1;
  // Under an address-space limit: the limit itself, of which `bytes` is
  // what the program's own mapping and its threads' stacks leave.
  int64_t whole = 0;
};
// Under an address-space limit (ulimit -v) every block the process maps
// counts, touched or not: the program and its libraries, and a stack for
// each thread. What of that a plan weighed against the limit does not
// count itself is taken from the limit.
struct AddressSpaceUse {
  int64_t counted = 0;  // of what is mapped now, what the plan counts already
  int64_t threads = 0;  // threads still to start, each with a stack of its own
};
// What this process may use now: the system's MemAvailable, within the
// limit of its memory control group and its address-space limit.
AvailableMemory MemoryAvailableNow(const AddressSpaceUse& use = {});
// What of the address-space limit is left for a plan, by `use`; 0: no
// limit; 1 at least when there is one (1: nothing is left).
int64_t AddressSpaceRoom(const AddressSpaceUse& use);
// Where the figure comes from, as a refusal ends: "this machine has
// available", "its memory control group leaves", ...
std::string MemorySourceWords(const AvailableMemory& available);

// What an export asked for while the run goes on is weighed against, by
// the same rule as the run's plan: a --memory-limit (`givenLimit` bytes,
// typed in the unit `givenShift`) or the address-space limit stand for the
// whole run; the memory the machine or a memory group has now is what is
// left beside the `heldBytes` the run holds, so that both are counted.
AvailableMemory MemoryForExportDuringRun(int64_t givenLimit, int32_t givenShift, int64_t heldBytes);

// Whether `need` bytes fit in `memoryBytes` (0: unknown, not weighed): all
// of it may be planned for, no more.
bool FitsInMemory(int64_t need, int64_t memoryBytes);

// A need and the memory it exceeds as a refusal gives them: in one unit
// (the one the limit was typed in, else the largest the limit fills; a
// smaller one where the limit is less than one of it, so that neither
// reads 0), the limit exact where it can be (a typed one else to the
// nearest thousandth, as typed; a figure of the system's rounded down, in
// whole kilobytes or to a tenth), the need rounded up, with the digits that
// tell them apart ("712.4 MiB" beside "600 MiB"); in bytes where no three
// decimals do.
struct MemoryFigures {
  std::string need, limit;
};
MemoryFigures MemoryFiguresOf(int64_t need, const AvailableMemory& available);

// Who is advised: a command-line run, whose options can change, or the
// dialog's window, which can make an export smaller while the options of
// its run stay as they were given: those are named as the next run's.
enum class AdviceFor { Run, Window };

// How a refusal for want of memory goes on after "to go on, ": `change`
// (what the user can make smaller; may be empty) and what can be had for
// the source: other programs closed, a larger --memory-limit (or, where an
// address-space limit leaves no more, one of at most `givenAtMost`, a limit
// as MemoryFiguresOf words it), a new run under an address-space limit of
// at least `spaceWantedKiB` (0: not known, "a larger" one). Ends "; nothing
// was written".
std::string MemoryAdvice(const std::string& change, MemorySource source, AdviceFor who = AdviceFor::Run,
                         int64_t spaceWantedKiB = 0, const std::string& givenAtMost = "");

// The one refusal for want of memory: "`what` needs N of memory while it
// runs, more than the L SOURCE`aside`; to go on, ...". The command line's
// plan and the dialog's sheets both say it. Under an address-space limit
// that leaves nothing beside the program and its threads, it says so, and
// the limit a new run needs. `givenAtMost` as MemoryAdvice takes it.
std::string MemoryRefusal(const std::string& what, int64_t need, const AvailableMemory& available,
                          const std::string& change, const std::string& aside = "", AdviceFor who = AdviceFor::Run,
                          const std::string& givenAtMost = "");

// The address-space limit, in kilobytes as ulimit -v takes it, under which
// a plan of `need` bytes fits where `available` (of an address-space
// limit) does not: the limit raised by what is missing, rounded up to whole
// mebibytes with one to spare (the program's mapping moves by pages from
// run to run). 0 when `available` is not an address-space limit's.
int64_t AddressSpaceWantedKiB(int64_t need, const AvailableMemory& available);

// Empty when the export `ask` can be made beside the run (`run`) within
// `available` (0: unknown, not weighed); else the refusal, naming the export
// as `what` and advising `change`.
std::string ExportMemoryRefusal(const std::string& what, const ExportAsk& ask, const RunBeside& run,
                                const AvailableMemory& available, const std::string& change,
                                AdviceFor who = AdviceFor::Run);

// Empty when a cube face of `face` pixels a side can be made from an input
// `inputWidth` wide; else why not, ending "; nothing was written".
std::string CubeFaceRefusal(int64_t face, int32_t inputWidth);

// Empty when a layer of `width` x `height` can be made: no side longer than
// a picture may have; else why not, ending "; nothing was written".
std::string LayerRefusal(int64_t width, int64_t height);
