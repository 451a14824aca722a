// What a run will hold in memory at its peak, weighed before its input is
// decoded. The picture's size says little on its own: the filter keeps it
// three times over at least (the input, the result it writes into, and its
// own levels, four channels wide whatever the picture has), and the writer
// and the --save exports add theirs. A well-compressed file of a few hundred
// kilobytes may claim a picture that needs all of a machine's memory; a run
// that would take more than all the memory it can have is refused before its
// first large allocation, as the export sheets refuse a layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "export/export_limits.h"
#include "host/cli/save_requests.h"
#include "host/io/image_io.h"

namespace gyhost {

// What the run was asked for, as far as it is known before the input is read.
struct RunRequest {
  std::string input;                          // its name, for the refusal
  ImageFormat output = ImageFormat::Unknown;  // Unknown: no result is written
  bool streamed = false;                      // a PNG or JPEG result coded into its file as its rows come back
  int32_t canvasWidth = 0, canvasHeight = 0;  // 0: the input's size
  bool mask = false;
  // Whether the input is read as a cube cross, cut into six face pyramids:
  // IfShaped when the settings are the dialog's or the last it accepted,
  // which the run cannot see; a picture of a cross's shape may be one.
  enum class CubeCross { No, Yes, IfShaped } cubeCross = CubeCross::No;
  int32_t threads = 0;  // the filter's workers; 0: one a core
  std::vector<SaveRequest> saves;
  int64_t memoryLimit = 0;  // --memory-limit: planned against instead of the machine's memory; 0: none
  std::string memoryLimitText;  // as typed
  int32_t memoryLimitShift = 0;  // the unit it was typed in (a power of two: 0 bytes, 20 M, ...)
};

// The input as its decoder will hold it.
struct InputShape {
  int64_t width = 0, height = 0;
  int32_t planes = 0;          // colour planes and alpha
  int32_t bytesPerSample = 0;  // 1, 2 or 4 (floats)
  int64_t decoderBytes = 0;    // what the decoder holds beside the picture while it reads
  InputMetadata metadata{};    // the file's metadata, kind by kind
};

// Bytes of what the run holds; `peak` is the most it holds at once. The run
// goes in phases, each of which has let go of what the one before freed:
// reading the input, resampling it to the canvas, the filter (its levels,
// the result and the rows of its passes, a PNG or JPEG result coded into
// its file as the rows come), each --save in turn (its layer and its coder
// beside the filter's), and writing the result once the rest is gone.
struct MemoryPlan {
  int64_t input = 0;    // the picture as read
  int64_t reading = 0;  // the decoder's own buffers, while it reads
  int64_t canvas = 0;   // the input resampled to --canvas, and the resampling's rows while it runs
  int64_t result = 0;   // the picture the filter writes into
  int64_t levels = 0;   // the filter's mip-map pyramids of the input
  int64_t work = 0;     // the filter's rows and column records, for every worker, in its largest pass
  int64_t mask = 0;
  int64_t exports = 0;  // the largest --save export at its peak: its layer, its levels and its coder
  int64_t output = 0;   // what the result's writer holds of the file it codes
  int64_t base = 0;     // the program, its libraries and tables
  int64_t metadata = 0;  // the most of the input's metadata held at once, every copy of it, in any phase
  int64_t held = 0;     // what the run holds beside each export: the pictures, the levels and the program
  int64_t peak = 0;
  int64_t peakWithoutSaves = 0;  // the same run without its --save exports
  int32_t largestSave = -1;      // which of the run's saves makes the peak, -1: none
};

MemoryPlan PlanRunMemory(const RunRequest& run, const InputShape& input);

// A --save as the export's weighing asks for it, made from a picture of
// `imageWidth` x `imageHeight` at `bytesPerSample`.
ExportAsk SaveAsk(const SaveRequest& r, int64_t imageWidth, int64_t imageHeight, int32_t bytesPerSample);

// What this process may use now: the system's MemAvailable, within the
// limit of its memory control group and its address-space limit.
AvailableMemory SystemAvailableMemory();
// What a run plans against: `limit` bytes when it is given (--memory-limit,
// typed in the unit `unitShift`), else what the system has; under an
// address-space limit, what the program's own mapping and the stacks of the
// threads the run starts (`threads` as --threads gives it) leave of it.
AvailableMemory RunMemoryAvailable(int64_t limit, int32_t unitShift = 0, int32_t threads = 0);

// Empty when a --memory-limit of `limit` bytes (typed as `typed`) can be
// planned against; else the refusal: a limit above what the process's
// address-space limit (ulimit -v) leaves beside the program and its
// threads' stacks (`threads` as --threads gives it) cannot be had whatever
// the run plans.
std::string MemoryLimitRefusal(int64_t limit, const std::string& typed, int32_t threads = 0);

// Empty when the plan fits in what is available (or that is not known);
// else the line that refuses the run, saying how to go on and ending
// "; nothing was written". It names the --save that makes the peak when the
// run would fit without the saves, and advises a smaller canvas only where
// one would let the run fit: a picture whose levels alone exceed the memory
// is named as such. A --memory-limit is weighed within what the address
// space leaves (`spaceRoom` bytes; -1: measured now for run.threads).
std::string RunMemoryRefusal(const RunRequest& run, const InputShape& input, const MemoryPlan& plan,
                             const AvailableMemory& available, int64_t spaceRoom = -1);

// The plan's parts in bytes, for --memory-report.
std::string MemoryPlanText(const MemoryPlan& plan, const AvailableMemory& available);

// The run's plan is made where its input's decoder knows the picture's size
// and has allocated nothing yet: the run says what it will do before it
// reads (ExpectRunInput), the decoder's size check weighs it
// (WeighExpectedRun, through CheckImageSize), and the run takes the
// outcome after the read (TakeRunPlan). A run that fits but for its --save
// exports reads its input and is refused once the sizes typed for the saves
// are checked and named, before the plug-in starts.
struct RunPlanOutcome {
  bool planned = false;  // the decoder got as far as the size
  // The threads the run takes (as --threads counts them): under an
  // address-space limit, the most whose stacks leave the run room, fewer
  // than asked where it is short, said in `threadsNote`. 0: as asked.
  int32_t threads = 0;
  std::string threadsNote;
  bool refused = false;  // at the decoder, in `refusal`
  std::string refusal;
  std::string savesRefusal;  // to say once the saves' sizes are checked
  MemoryPlan plan;
  AvailableMemory available;
};
void ExpectRunInput(const RunRequest& run);
bool RunInputExpected();
// False with the refusal in `error` when the run does not fit.
bool WeighExpectedRun(const InputShape& input, std::string* error);
RunPlanOutcome TakeRunPlan();
// The threads the run takes once WeighExpectedRun has weighed it: fewer
// than `asked` (as --threads gives it) where its address-space limit leaves
// room for no more; `asked` where it takes them all or no run is weighed. A
// decoder that reads on several threads reads on these, which the plan
// holds.
int32_t RunThreadsTaken(int32_t asked);

}  // namespace gyhost
