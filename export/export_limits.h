// The sizes an export may be asked for, weighed before any work: a cube
// face larger than the input can fill, and a document whose layer is longer
// than a picture may be or would take more memory than the process can have
// while it is rendered and coded.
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

// What the coder of a layer of `width` x `height` holds beside it at its
// peak: a PSD goes to its file a plane at a time; a face or map coded in
// memory is held whole (in room kept for it from the start, never copied
// as it grows). Also the room the face coders keep.
int64_t ExportCoderBytes(ExportFile file, int64_t width, int64_t height, int32_t bytesPerChannel);

// An export as a --save asks for it: its kind (psd, jpeg, faces, obj,
// polymap, cubemap, ldraw, brickstats; others render no layer), the name it
// is written to, the options typed, and the picture it is made from.
struct ExportAsk {
  std::string kind;
  std::string path;
  std::vector<std::pair<std::string, std::string>> options;
  int64_t imageWidth = 0, imageHeight = 0;
  int32_t bytesPerChannel = 1;  // the picture's: 1, 2 or 4
};

// What the export makes and holds: the layer it renders (0 x 0: none), and
// the most it holds at once, its layer, levels and coder together (not the
// rows of the render that fills it, which the run counts as it counts its
// own).
struct ExportNeed {
  int64_t width = 0, height = 0;
  int32_t bytesPerChannel = 0;
  int64_t peakBytes = 0;
};
ExportNeed ExportNeedOf(const ExportAsk& ask);

// The memory a process may count on and what sets it.
enum class MemorySource { Unknown, Machine, Group, AddressSpace, Given };
struct AvailableMemory {
  int64_t bytes = 0;  // 0: unknown, nothing is weighed
  MemorySource source = MemorySource::Unknown;
};
// What this process may use now: the system's MemAvailable, within the
// limit of its memory control group and its address-space limit.
AvailableMemory MemoryAvailableNow();
// Where the figure comes from, as a refusal ends: "this machine has
// available", "its memory control group leaves", ...
std::string MemorySourceWords(MemorySource source);

// The memory to weigh an export against when the run it is part of was
// weighed whole (a command line's --save, planned with the run before its
// work): nothing more to weigh here.
constexpr int64_t kWeighedWithTheRun = 0;

// Whether `need` bytes fit in `memoryBytes` (0: unknown, not weighed): all
// of it may be planned for, no more.
bool FitsInMemory(int64_t need, int64_t memoryBytes);
// A memory size as the refusals give it: "2.5 GB".
std::string Gigabytes(int64_t bytes);

// Empty when a cube face of `face` pixels a side can be made from an input
// `inputWidth` wide with `memoryBytes` available (0: unknown, not weighed);
// else why not, ending "; nothing was written".
std::string CubeFaceRefusal(int64_t face, int32_t inputWidth, int32_t bytesPerChannel, int64_t memoryBytes,
                            MemorySource source = MemorySource::Machine);

// Empty when a layer of `width` x `height` can be made: no side longer than
// a picture may have, and within `memoryBytes` (0: unknown, not weighed);
// else why not, ending "; nothing was written". `source` says whose figure
// `memoryBytes` is.
std::string LayerRefusal(int64_t width, int64_t height, int32_t bytesPerChannel, int64_t memoryBytes,
                         MemorySource source = MemorySource::Machine);
