#include "export/export_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "export/size_notes.h"
#include "pyramid/pyramid_descriptor.h"

std::string Gigabytes(int64_t bytes) {
  char text[32];
  // A small limit (--memory-limit 10M) would read "0.0 GB" beside its need.
  if (bytes < 100 * 1000 * 1000)
    std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / 1e6);
  else
    std::snprintf(text, sizeof text, "%.1f GB", double(bytes) / 1e9);
  return text;
}

namespace {

// A number from the first line of a file under /sys or /proc; -1 when the
// file is missing or says "max".
int64_t NumberInFile(const std::string& path) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word) || word.empty() || word[0] < '0' || word[0] > '9') return -1;
  return std::strtoll(word.c_str(), nullptr, 10);
}

// The value of `key` in a memory.stat file, 0 when it has none.
int64_t StatValue(const std::string& path, std::string_view key) {
  std::ifstream in(path);
  std::string name;
  int64_t value = 0;
  while (in >> name >> value)
    if (name == key) return value;
  return 0;
}

// What the memory control group of this process, and each group above it,
// still allows: its limit less what its members use, but the file cache
// it would drop first counted as free. -1 when no group has a limit.
int64_t GroupRoom() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line, v2, v1;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) == 0) v2 = line.substr(3);
    const size_t colon = line.find(':');
    const size_t second = colon == std::string::npos ? colon : line.find(':', colon + 1);
    if (second != std::string::npos) {
      const std::string controllers = "," + line.substr(colon + 1, second - colon - 1) + ",";
      if (controllers.find(",memory,") != std::string::npos) v1 = line.substr(second + 1);
    }
  }
  // A limit far above any machine's memory is no limit.
  constexpr int64_t kNoLimit = int64_t(1) << 60;
  int64_t room = -1;
  const auto take = [&](int64_t limit, int64_t used, int64_t cache) {
    if (limit < 0 || limit >= kNoLimit || used < 0) return;
    const int64_t left = std::max<int64_t>(limit - used + cache, 0);
    room = room < 0 ? left : std::min(room, left);
  };
  const bool unified = !v1.empty() ? false : !v2.empty();
  std::string path = unified ? v2 : v1;
  const std::string root = unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
  for (;;) {
    const std::string folder = root + (path == "/" ? "" : path);
    if (unified)
      take(NumberInFile(folder + "/memory.max"), NumberInFile(folder + "/memory.current"),
           StatValue(folder + "/memory.stat", "inactive_file"));
    else
      take(NumberInFile(folder + "/memory.limit_in_bytes"), NumberInFile(folder + "/memory.usage_in_bytes"),
           StatValue(folder + "/memory.stat", "total_inactive_file"));
    if (path.empty() || path == "/") break;
    const size_t slash = path.find_last_of('/');
    path = slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }
  return room;
}

// What the machine can give without paging: MemAvailable counts the free
// memory and the caches the kernel drops first; a kernel that does not say
// it has its free pages. Not the physical memory: what other programs hold
// now is not the run's to take; counted on, it would be paged out at the
// run's peak.
int64_t MachineAvailable() {
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    unsigned long long kb = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1;
    std::fclose(f);
    if (found) return int64_t(kb) * 1024;
  }
  const long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  return pages > 0 && size > 0 ? int64_t(pages) * int64_t(size) : 0;
}

// The machine's figure, within the limits that end or fail a run sooner: a
// memory group kills a process that passes its limit whatever the machine
// has free, and under an address-space limit (ulimit -v) every block the
// process maps counts.
AvailableMemory WithinLimits(AvailableMemory a) {
  if (const int64_t room = GroupRoom(); room >= 0 && (a.bytes <= 0 || room < a.bytes))
    a = {room, MemorySource::Group};
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      (a.bytes <= 0 || int64_t(limit.rlim_cur) < a.bytes))
    a = {int64_t(limit.rlim_cur), MemorySource::AddressSpace};
  return a;
}

// What an image file's coder holds whatever the picture's size: the
// libraries' own state and line buffers.
constexpr int64_t kCoderState = int64_t(4) << 20;

int64_t OptionValue(const ExportAsk& a, const char* name, int64_t fallback) {
  for (const auto& [key, value] : a.options) {
    if (key != name) continue;
    char* end = nullptr;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    return !value.empty() && end && *end == '\0' ? n : fallback;
  }
  return fallback;
}

std::string OptionText(const ExportAsk& a, const char* name) {
  for (const auto& [key, value] : a.options)
    if (key == name) return value;
  return "";
}

// The layered document's size: the image's, or as typed, a side typed or
// made from one put into the sheet's range.
void DocumentSize(const ExportAsk& a, int64_t* width, int64_t* height) {
  const std::string size = OptionText(a, "size");
  const int64_t w = OptionValue(a, "width", 0), h = OptionValue(a, "height", 0);
  const auto wide = [](int64_t v) { return ExportSizeUsed("psd", "width", v); };
  const auto high = [](int64_t v) { return ExportSizeUsed("psd", "height", v); };
  *width = a.imageWidth;
  *height = a.imageHeight;
  if (size == "proportional") {
    // The side typed last leads, the other follows the picture's shape:
    // either may be the larger document.
    const int64_t byWidth = w > 0 ? wide(w) : a.imageWidth, byHeight = h > 0 ? high(h) : a.imageHeight;
    *width = wide(std::max(byWidth, byHeight * a.imageWidth / std::max<int64_t>(a.imageHeight, 1)));
    *height = high(std::max(byHeight, byWidth * a.imageHeight / std::max<int64_t>(a.imageWidth, 1)));
  } else if (size == "custom" || (size.empty() && (w > 0 || h > 0))) {
    // A side not typed is the one the sheet remembers, taken here as the
    // picture's.
    *width = w > 0 ? wide(w) : a.imageWidth;
    *height = h > 0 ? high(h) : a.imageHeight;
  }
}

}  // namespace

int32_t LargestUsefulCubeFace(int32_t inputWidth) { return std::max<int32_t>(2 * (inputWidth / 4), 2); }

int64_t ExportLayerBytes(int64_t width, int64_t height, int32_t bytesPerChannel) {
  const int64_t pixels = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
  const int64_t canvas = pixels * 4 * std::max(bytesPerChannel, 1);
  return canvas + canvas / 3;
}

ExportFile ExportFileOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return ExportFile::Psd;
  std::string ending = path.substr(dot);
  for (char& c : ending) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ending == ".png") return ExportFile::Png;
  if (ending == ".tif" || ending == ".tiff") return ExportFile::Tiff;
  if (ending == ".jpg" || ending == ".jpeg") return ExportFile::Jpeg;
  if (ending == ".exr") return ExportFile::Exr;
  return ExportFile::Psd;
}

int64_t ExportCoderBytes(ExportFile file, int64_t width, int64_t height, int32_t bytesPerChannel) {
  const int64_t pixels = std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0);
  const int32_t depth = bytesPerChannel >= 4 ? 2 : bytesPerChannel == 2 ? 1 : 0;
  // Bytes a pixel of the coded file, for a photograph with a camera's grain
  // at 8 bits, 16 bits and in floats (four channels): what its coder gains
  // on such a picture is a quarter or less, more on the integers a float
  // file of an 8- or 16-bit layer carries.
  static constexpr int64_t kCoded[][3] = {
      {0, 0, 0},    // PSD: a plane at a time, straight to the file
      {3, 7, 7},    // PNG (16 bits at most)
      {3, 7, 12},   // TIFF
      {1, 1, 1},    // JPEG
      {6, 8, 12},   // OpenEXR
  };
  // The PSD writer's own buffers and the document's icon, whatever the
  // layer's size.
  constexpr int64_t kPsdWriter = int64_t(6) << 20;
  if (pixels <= 0) return 0;
  if (file == ExportFile::Psd) return kPsdWriter;
  return kCoderState + pixels * kCoded[int(file)][depth];
}

ExportNeed ExportNeedOf(const ExportAsk& a) {
  ExportNeed n;
  n.bytesPerChannel = std::clamp(a.bytesPerChannel, 1, 4);
  ExportFile file = ExportFile::Psd;
  int64_t extra = 0;
  if (a.kind == "psd") {
    DocumentSize(a, &n.width, &n.height);
  } else if (a.kind == "jpeg") {
    n.width = a.imageWidth;
    n.height = a.imageHeight;
    n.bytesPerChannel = 1;
    file = ExportFile::Jpeg;
  } else if (a.kind == "faces") {
    // Untyped, the sizes the sheets start from.
    n.width = n.height = ExportSizeUsed(a.kind, "size", OptionValue(a, "size", 500));
  } else if (a.kind == "obj") {
    n.width = n.height = ExportSizeUsed(a.kind, "size", OptionValue(a, "size", 500));
    file = ExportFile::Jpeg;
  } else if (a.kind == "polymap") {
    n.height = ExportSizeUsed(a.kind, "size", OptionValue(a, "size", 500));
    n.width = 2 * n.height;
    file = ExportFileOf(a.path);
  } else if (a.kind == "cubemap") {
    n.width = n.height = ExportSizeUsed(a.kind, "face", OptionValue(a, "face", 256));
    file = ExportFileOf(a.path);
  } else if (a.kind == "ldraw" || a.kind == "brickstats") {
    // The brick sphere: (1.2 x layers)^2 x layers cells of 8 bytes; its
    // plan's layers are small.
    const int64_t layers = ExportSizeUsed(a.kind, "layers", OptionValue(a, "layers", 20));
    const int64_t side = layers * 6 / 5 + 1;
    extra = side * side * layers * 8;
  }
  if (n.width <= 0 || n.height <= 0) {
    n.width = n.height = 0;
    n.peakBytes = extra;
    return n;
  }
  // A polyhedron map paints each face in a colour of its own: whatever its
  // format, its file is a few hundred kilobytes where a picture's would be
  // hundreds of megabytes (a sixteenth of a byte a pixel is ample).
  const int64_t coded = a.kind == "polymap" && file != ExportFile::Psd
                            ? kCoderState + n.width * n.height / 16
                            : ExportCoderBytes(file, n.width, n.height, n.bytesPerChannel);
  n.peakBytes = ExportLayerBytes(n.width, n.height, n.bytesPerChannel) + coded + extra;
  return n;
}

AvailableMemory MemoryAvailableNow() { return WithinLimits({MachineAvailable(), MemorySource::Machine}); }

std::string MemorySourceWords(MemorySource source) {
  switch (source) {
    case MemorySource::Group: return "its memory control group leaves";
    case MemorySource::AddressSpace: return "its address-space limit (ulimit -v) allows";
    case MemorySource::Given: return "--memory-limit gives";
    default: return "this machine has available";
  }
}

bool FitsInMemory(int64_t need, int64_t memoryBytes) { return memoryBytes <= 0 || need <= memoryBytes; }

std::string CubeFaceRefusal(int64_t face, int32_t inputWidth, int32_t bytesPerChannel, int64_t memoryBytes,
                            MemorySource source) {
  const int32_t useful = LargestUsefulCubeFace(inputWidth);
  if (face > useful)
    return "face=" + std::to_string(face) + " is more than this " + std::to_string(inputWidth) +
           "-pixel-wide input can fill (a face spans a quarter of its width: at most face=" + std::to_string(useful) +
           ", twice its own resolution); nothing was written";
  // A face typed larger is made at the largest side: that is what it costs.
  const int64_t side = std::min<int64_t>(face, kExportSheetMaxSide);
  const int64_t need = ExportLayerBytes(side, side, bytesPerChannel);
  if (!FitsInMemory(need, memoryBytes))
    return "a face of " + std::to_string(face) + " pixels a side needs " + Gigabytes(need) +
           " of memory while it is made, more than the " + Gigabytes(memoryBytes) +
           " " + MemorySourceWords(source) + "; choose a smaller face=, or close other programs; nothing was written";
  return "";
}

std::string LayerRefusal(int64_t width, int64_t height, int32_t bytesPerChannel, int64_t memoryBytes,
                         MemorySource source) {
  if (width > kPyramidMaxSide || height > kPyramidMaxSide)
    return "a layer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than the " +
           std::to_string(kPyramidMaxSide) + " pixels a side may have; choose a smaller size; nothing was written";
  const int64_t need = ExportLayerBytes(width, height, bytesPerChannel);
  if (FitsInMemory(need, memoryBytes)) return "";
  return "a layer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels needs " + Gigabytes(need) +
         " of memory while it is made, more than the " + Gigabytes(memoryBytes) +
         " " + MemorySourceWords(source) + "; choose a smaller size, or close other programs; nothing was written";
}
