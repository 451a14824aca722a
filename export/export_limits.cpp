#include "export/export_limits.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "pyramid/pyramid_descriptor.h"

std::string Gigabytes(int64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / 1e9);
  return text;
}

namespace {

}  // namespace

// Half the machine is the most one export may take: the picture, its levels
// and the rest of the run are already there, and a machine that pages
// spends minutes on what it then cannot finish.
bool FitsInHalfOfMemory(int64_t need, int64_t memoryBytes) { return memoryBytes <= 0 || need <= memoryBytes / 2; }

int32_t LargestUsefulCubeFace(int32_t inputWidth) { return std::max<int32_t>(2 * (inputWidth / 4), 2); }

int64_t ExportLayerBytes(int64_t width, int64_t height, int32_t bytesPerChannel) {
  const int64_t pixels = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
  const int64_t canvas = pixels * 4 * std::max(bytesPerChannel, 1);
  return canvas + canvas / 3 + pixels * 4;
}

int64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? int64_t(pages) * int64_t(size) : 0;
}

std::string CubeFaceRefusal(int64_t face, int32_t inputWidth, int32_t bytesPerChannel, int64_t memoryBytes) {
  const int32_t useful = LargestUsefulCubeFace(inputWidth);
  if (face > useful)
    return "face=" + std::to_string(face) + " is more than this " + std::to_string(inputWidth) +
           "-pixel-wide input can fill (a face spans a quarter of its width: at most face=" + std::to_string(useful) +
           ", twice its own resolution); nothing was written";
  // A face typed larger is made at the largest side: that is what it costs.
  const int64_t side = std::min<int64_t>(face, kExportSheetMaxSide);
  const int64_t need = ExportLayerBytes(side, side, bytesPerChannel);
  if (!FitsInHalfOfMemory(need, memoryBytes))
    return "a face of " + std::to_string(face) + " pixels a side needs " + Gigabytes(need) +
           " of memory while it is made, more than half of this machine's " + Gigabytes(memoryBytes) +
           "; choose a smaller face=; nothing was written";
  return "";
}

std::string LayerRefusal(int64_t width, int64_t height, int32_t bytesPerChannel, int64_t memoryBytes) {
  if (width > kPyramidMaxSide || height > kPyramidMaxSide)
    return "a layer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than the " +
           std::to_string(kPyramidMaxSide) + " pixels a side may have; choose a smaller size; nothing was written";
  const int64_t need = ExportLayerBytes(width, height, bytesPerChannel);
  if (FitsInHalfOfMemory(need, memoryBytes)) return "";
  return "a layer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels needs " + Gigabytes(need) +
         " of memory while it is made, more than half of this machine's " + Gigabytes(memoryBytes) +
         "; choose a smaller size; nothing was written";
}
