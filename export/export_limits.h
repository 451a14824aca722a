// The sizes an export may be asked for, weighed before any work: a cube
// face larger than the input can fill, and a document whose layer is longer
// than a picture may be or would take more than half of the machine's
// memory while it is rendered and coded.
// The command line's --save and the dialog's export sheets ask the same
// questions here, so that both refuse alike and in the same words, before a
// byte is allocated. Plain functions of numbers: the host shares this file.
#pragma once

#include <cstdint>
#include <string>

// The largest side the export sheets take; a larger one typed is made this.
constexpr int32_t kExportSheetMaxSide = 30000;

// The cube face side an input of `inputWidth` can fill at twice its own
// resolution: a cube face spans a quarter of the panorama's width.
int32_t LargestUsefulCubeFace(int32_t inputWidth);

// What one layer of `width` x `height` costs while it is made: its canvas
// of four channels of `bytesPerChannel` with the levels above it, and the
// coded copy beside it.
int64_t ExportLayerBytes(int64_t width, int64_t height, int32_t bytesPerChannel);

// The machine's physical memory in bytes; 0 when the system does not say.
int64_t PhysicalMemoryBytes();

// Whether `need` bytes are within half of `memoryBytes` (0: unknown, not
// weighed): the most an export, or a whole run of the command line, may
// plan to take.
bool FitsInHalfOfMemory(int64_t need, int64_t memoryBytes);
// A memory size as the refusals give it: "2.5 GB".
std::string Gigabytes(int64_t bytes);

// Empty when a cube face of `face` pixels a side can be made from an input
// `inputWidth` wide on a machine of `memoryBytes` (0: unknown, not
// weighed); else why not, ending "; nothing was written".
std::string CubeFaceRefusal(int64_t face, int32_t inputWidth, int32_t bytesPerChannel, int64_t memoryBytes);

// Empty when a layer of `width` x `height` can be made: no side longer than
// a picture may have, and within half of `memoryBytes` (0: unknown, not
// weighed); else why not, ending "; nothing was written".
std::string LayerRefusal(int64_t width, int64_t height, int32_t bytesPerChannel, int64_t memoryBytes);
