#include "export/export_limits.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "export/size_notes.h"
#include "platform/thread_stacks.h"
#include "pyramid/pyramid_descriptor.h"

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
AvailableMemory WithinLimits(AvailableMemory a, const AddressSpaceUse& use) {
  if (const int64_t room = GroupRoom(); room >= 0 && (a.bytes <= 0 || room < a.bytes))
    a = {room, MemorySource::Group};
  // ulimit -v counts kilobytes: the limit is shown as it was set.
  if (const int64_t room = AddressSpaceRoom(use); room > 0 && (a.bytes <= 0 || room < a.bytes))
    a = {room, MemorySource::AddressSpace, 10, AddressSpaceLimit()};
  return a;
}

// The bytes this process maps now (VmSize); 0 when unknown.
int64_t AddressSpaceMapped() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  unsigned long long kb = 0;
  bool found = false;
  while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "VmSize: %llu kB", &kb) == 1;
  std::fclose(f);
  return found ? int64_t(kb) * 1024 : 0;
}

// What an image coder holds whatever the picture's size: the libraries'
// own state and buffers, the PSD writer's and the document's icon.
constexpr int64_t kCoderState = int64_t(6) << 20;
// And for each column of the layer: the bands of rows it codes from, in
// floats for OpenEXR (its own band, the library's line buffer and its
// compressor's), at most a kilobyte.
constexpr int64_t kCoderColumn = 1024;

// The result as a JPEG file, coded into its file as it is made: the
// coder's whole-picture coefficients (its Huffman tables are made for the
// picture, so every block waits for the last; three components of two
// bytes a sample, none subsampled at the quality it writes), and its
// metadata's blocks.
constexpr int64_t kJpegResultCoefficients = 6, kJpegResultMarkers = 4 * 65536;
// A model's texture is coded whole into a buffer of three bytes a pixel,
// filled before it is coded.
constexpr int64_t kTextureBuffer = 3, kTextureHeadroom = 65536;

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

// The units a figure is shown in, as powers of two.
const char* UnitName(int32_t shift) {
  switch (shift) {
    case 10: return "KiB";
    case 20: return "MiB";
    case 30: return "GiB";
    case 40: return "TiB";
    default: return "bytes";
  }
}

enum class Rounding { Down, Nearest, Up };

// `bytes` in units of 2^shift with `decimals` decimals, as an integer of
// hundredths (or tenths, thousandths): exact, whatever the size.
int64_t Scaled(int64_t bytes, int32_t shift, int32_t decimals, Rounding rounding) {
  __int128 scaled = bytes;
  for (int32_t i = 0; i < decimals; ++i) scaled *= 10;
  const __int128 unit = __int128(1) << shift, whole = scaled / unit, rest = scaled % unit;
  if (rounding == Rounding::Up) return int64_t(whole + (rest != 0 ? 1 : 0));
  if (rounding == Rounding::Nearest) return int64_t(whole + (2 * rest >= unit ? 1 : 0));
  return int64_t(whole);
}

// An integer of 10^-decimals units as text, trailing zeros of its decimals
// dropped when `trim` is set.
std::string DecimalText(int64_t scaled, int32_t decimals, bool trim) {
  int64_t ten = 1;
  for (int32_t i = 0; i < decimals; ++i) ten *= 10;
  std::string text = std::to_string(scaled / ten);
  if (decimals == 0) return text;
  std::string fraction = std::to_string(scaled % ten);
  fraction.insert(0, size_t(decimals) - fraction.size(), '0');
  if (trim)
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? text : text + "." + fraction;
}

// The fewest decimals (0 to 3) that give `bytes` exactly in the unit; -1
// when none do.
int32_t ExactDecimals(int64_t bytes, int32_t shift) {
  for (int32_t d = 0; d <= 3; ++d)
    if (Scaled(bytes, shift, d, Rounding::Down) == Scaled(bytes, shift, d, Rounding::Up)) return d;
  return -1;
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

int64_t ExportCoderBytes(int64_t width) { return width > 0 ? kCoderState + kCoderColumn * width : 0; }

namespace {

// Copies of the colour profile an export's coder holds beside the picture's
// while it writes its file. libpng keeps its own and codes it deflated into
// buffers of its own before the chunk goes out; libtiff keeps its own and
// as much again in addresses while it writes its directory; OpenEXR's
// header takes a string of it, an attribute of that, the file's own header
// and the bytes of each attribute coded to learn its length; a JPEG's
// markers and a PSD's resource are coded from the picture's copy, and a
// model's texture is coded into a buffer that grows as it fills.
int64_t ProfileCopies(const ExportAsk& a) {
  if (a.kind == "jpeg") return 0;
  if (a.kind == "obj") return 2;
  if (a.kind != "psd" && a.kind != "faces" && a.kind != "polymap" && a.kind != "cubemap") return 0;
  switch (a.kind == "psd" ? ExportFile::Psd : ExportFileOf(a.path)) {
    case ExportFile::Png: return 2;
    case ExportFile::Tiff: return 2;
    case ExportFile::Exr: return 5;
    case ExportFile::Jpeg:
    case ExportFile::Psd: return 0;
  }
  return 0;
}

}  // namespace

ExportNeed ExportNeedOf(const ExportAsk& a) {
  ExportNeed n;
  n.bytesPerChannel = std::clamp(a.bytesPerChannel, 1, 4);
  // What the export holds beside its layer and coder, per pixel of the
  // layer and whatever its size.
  int64_t perPixel = 0, extra = 0;
  if (a.kind == "psd") {
    DocumentSize(a, &n.width, &n.height);
  } else if (a.kind == "jpeg") {
    n.width = a.imageWidth;
    n.height = a.imageHeight;
    n.bytesPerChannel = 1;
    perPixel = kJpegResultCoefficients;
    extra = kJpegResultMarkers;
  } else if (a.kind == "faces") {
    // Untyped, the sizes the sheets start from.
    n.width = n.height = ExportSizeUsed(a.kind, "size", OptionValue(a, "size", 500));
  } else if (a.kind == "obj") {
    n.width = n.height = ExportSizeUsed(a.kind, "size", OptionValue(a, "size", 500));
    perPixel = kTextureBuffer;
    extra = kTextureHeadroom;
  } else if (a.kind == "polymap") {
    n.height = ExportSizeUsed(a.kind, "size", OptionValue(a, "size", 500));
    n.width = 2 * n.height;
  } else if (a.kind == "cubemap") {
    n.width = n.height = ExportSizeUsed(a.kind, "face", OptionValue(a, "face", 256));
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
  n.peakBytes = ExportLayerBytes(n.width, n.height, n.bytesPerChannel) + ExportCoderBytes(n.width) +
                perPixel * n.width * n.height + extra + ProfileCopies(a) * std::max<int64_t>(a.iccBytes, 0);
  return n;
}

int64_t PassWorkBytes(int64_t width, int64_t readWidth, int64_t workers) {
  // The tables every pass has (about 2.8 MB), a record of about 1 KB for
  // each column, and each task's ring of rows (colours, graticule corners
  // and region-edge dots), about 690 bytes a column.
  if (width < 1) return 0;
  constexpr int64_t kPassTables = 2800000, kColumnRecord = 1072, kTaskColumn = 688;
  return kPassTables + kColumnRecord * std::max(width, readWidth) + kTaskColumn * std::max<int64_t>(workers, 1) * width;
}

int64_t ExportPeakBesideRun(const RunBeside& run, const ExportNeed& need) {
  return run.heldBytes + PassWorkBytes(need.width, run.readWidth, run.workers) + need.peakBytes;
}

AvailableMemory MemoryAvailableNow(const AddressSpaceUse& use) {
  return WithinLimits({MachineAvailable(), MemorySource::Machine}, use);
}

int64_t AddressSpaceRoom(const AddressSpaceUse& use) {
  const int64_t space = AddressSpaceLimit();
  if (space <= 0) return 0;
  const int64_t taken = std::max<int64_t>(AddressSpaceMapped() - std::max<int64_t>(use.counted, 0), 0) +
                        std::max<int64_t>(use.threads, 0) * ThreadStackBytes();
  return std::max<int64_t>(space - taken, 1);
}

std::string MemorySourceWords(const AvailableMemory& available) {
  switch (available.source) {
    case MemorySource::Group: return "its memory control group leaves";
    case MemorySource::AddressSpace:
      return "its address-space limit (ulimit -v " + std::to_string(available.whole >> 10) +
             ") leaves beside the program and its threads";
    case MemorySource::Given: return "--memory-limit gives";
    default: return "this machine has available";
  }
}

AvailableMemory MemoryForExportDuringRun(int64_t givenLimit, int32_t givenShift, int64_t heldBytes) {
  if (givenLimit > 0) return {givenLimit, MemorySource::Given, givenShift};
  // The address space the run maps now holds what it holds, counted in
  // `heldBytes`: the rest of it is the program's, and taken from the limit.
  AvailableMemory a = MemoryAvailableNow({heldBytes, 0});
  // What the machine or a group has now is what the run's pictures left.
  if (a.bytes > 0 && (a.source == MemorySource::Machine || a.source == MemorySource::Group))
    a.bytes += std::max<int64_t>(heldBytes, 0);
  return a;
}

bool FitsInMemory(int64_t need, int64_t memoryBytes) { return memoryBytes <= 0 || need <= memoryBytes; }

MemoryFigures MemoryFiguresOf(int64_t need, const AvailableMemory& available) {
  const int64_t limit = std::max<int64_t>(available.bytes, 0);
  int32_t shift = available.unitShift;
  // A limit of less than one unit would read "0.0003 TiB", or 0: the
  // largest unit it fills reads both figures in digits that count.
  if (shift < 0 || shift > 40 || shift % 10 != 0 || (shift > 0 && limit < (int64_t(1) << shift))) {
    shift = 0;
    for (int32_t s : {40, 30, 20, 10})
      if (limit >= (int64_t(1) << s)) {
        shift = s;
        break;
      }
  }
  const std::string unit = std::string(" ") + UnitName(shift);
  const auto bytes = [&] {
    return MemoryFigures{std::to_string(need) + " bytes", std::to_string(limit) + " bytes"};
  };
  if (shift == 0) return bytes();
  // The limit exactly where three decimals can say it; else a typed one to
  // the nearest thousandth (what was typed: 1.333G), one the system gives
  // below it, whole in kilobytes (what ulimit -v takes) or to a tenth, as
  // the need is rounded up: the two never read alike.
  const bool typed = available.source == MemorySource::Given;
  const int32_t exact = ExactDecimals(limit, shift);
  const int32_t limitDecimals = exact >= 0 ? exact : typed ? 3 : shift == 10 ? 0 : 1;
  const int64_t limitScaled = Scaled(limit, shift, limitDecimals, typed ? Rounding::Nearest : Rounding::Down);
  for (int32_t d = 1; d <= 3; ++d) {
    const int64_t needScaled = Scaled(need, shift, d, Rounding::Up);
    // Compared at the finer of the two precisions.
    int64_t a = needScaled, b = limitScaled;
    for (int32_t i = d; i < limitDecimals; ++i) a *= 10;
    for (int32_t i = limitDecimals; i < d; ++i) b *= 10;
    // A need that is whole in the unit reads as such ("2 GiB").
    const bool needExact = Scaled(need, shift, d, Rounding::Down) == needScaled;
    if (a > b)
      return {DecimalText(needScaled, d, needExact) + unit,
              DecimalText(limitScaled, limitDecimals, exact >= 0 || typed) + unit};
  }
  return bytes();
}

int64_t AddressSpaceWantedKiB(int64_t need, const AvailableMemory& available) {
  if (available.source != MemorySource::AddressSpace || available.whole <= 0) return 0;
  constexpr int64_t kMiB = int64_t(1) << 20;
  const int64_t missing = std::max<int64_t>(need - std::max<int64_t>(available.bytes, 0), 0);
  const int64_t wanted = available.whole + missing + kMiB;
  return (wanted + kMiB - 1) / kMiB * 1024;
}

std::string MemoryAdvice(const std::string& change, MemorySource source, AdviceFor who, int64_t spaceWantedKiB,
                         const std::string& givenAtMost) {
  const bool window = who == AdviceFor::Window;
  // A window cannot change the options its run was given: they are named
  // as the next run's.
  const std::string next = window ? "for the next run, " : "";
  std::string more;
  switch (source) {
    case MemorySource::Given:
      more = next + (givenAtMost.empty() ? "give a larger --memory-limit (with swap, or memory about to be freed)"
                                         : "give a --memory-limit of at most " + givenAtMost + ", or none");
      break;
    case MemorySource::AddressSpace:
      // The limit is fixed for the process: closing programs or planning
      // against more changes nothing, and the run already takes the
      // fewest threads' stacks it can.
      more = std::string(window ? "for the next run, start gyrelle" : "run gyrelle again") + " under " +
             (spaceWantedKiB > 0 ? "a ulimit -v of at least " + std::to_string(spaceWantedKiB) + ", or none"
                                 : std::string("a larger address-space limit (ulimit -v) or none"));
      break;
    default:
      more = "close other programs, or " + next +
             "give --memory-limit SIZE to plan against more (swap, or memory about to be freed)";
      break;
  }
  // A single way to more memory joins the change with "or".
  const bool single = source != MemorySource::Machine && source != MemorySource::Group &&
                      source != MemorySource::Unknown;
  return (change.empty() ? more : change + ", " + (single ? "or " : "") + more) + "; nothing was written";
}

std::string MemoryRefusal(const std::string& what, int64_t need, const AvailableMemory& available,
                          const std::string& change, const std::string& aside, AdviceFor who,
                          const std::string& givenAtMost) {
  const int64_t wanted = AddressSpaceWantedKiB(need, available);
  // An address space the program and its threads fill leaves no figure to
  // weigh against: the need is given in the kilobytes ulimit -v takes.
  if (available.source == MemorySource::AddressSpace && available.bytes <= 1) {
    const MemoryFigures f = MemoryFiguresOf(need, {int64_t(1) << 10, MemorySource::AddressSpace, 10});
    return what + " needs " + f.need + " of memory while it runs, but its address-space limit (ulimit -v " +
           std::to_string(available.whole >> 10) + ") leaves nothing beside the program and its threads" + aside +
           "; to go on, " + MemoryAdvice(change, available.source, who, wanted);
  }
  const MemoryFigures f = MemoryFiguresOf(need, available);
  return what + " needs " + f.need + " of memory while it runs, more than the " + f.limit + " " +
         MemorySourceWords(available) + aside + "; to go on, " +
         MemoryAdvice(change, available.source, who, wanted, givenAtMost);
}

std::string ExportMemoryRefusal(const std::string& what, const ExportAsk& ask, const RunBeside& run,
                                const AvailableMemory& available, const std::string& change, AdviceFor who) {
  const int64_t need = ExportPeakBesideRun(run, ExportNeedOf(ask));
  if (FitsInMemory(need, available.bytes)) return "";
  return MemoryRefusal(what, need, available, change, "", who);
}

std::string CubeFaceRefusal(int64_t face, int32_t inputWidth) {
  const int32_t useful = LargestUsefulCubeFace(inputWidth);
  if (face <= useful) return "";
  return "face=" + std::to_string(face) + " is more than this " + std::to_string(inputWidth) +
         "-pixel-wide input can fill (a face spans a quarter of its width: at most face=" + std::to_string(useful) +
         ", twice its own resolution); nothing was written";
}

std::string LayerRefusal(int64_t width, int64_t height) {
  if (width <= kPyramidMaxSide && height <= kPyramidMaxSide) return "";
  return "a layer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is larger than the " +
         std::to_string(kPyramidMaxSide) + " pixels a side may have; choose a smaller size; nothing was written";
}
