#include "host/memory_plan.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "export/export_limits.h"
#include "export/size_notes.h"

namespace gyhost {

namespace {

// The program, its libraries, the plug-in's tables and its small pyramids
// (previews, thumbnails, the scratch levels), the decoders' and coders' line
// buffers and the workers' stacks: a run on a tiny picture peaks near 12 MB.
constexpr int64_t kBaseBytes = int64_t(64) << 20;

// The side a level above `n` has: half of it rounded up, and an odd half
// above 2 one more, so that levels stay even until they reach 2 (the
// pyramid's own rule).
int64_t NextLevelSide(int64_t n) {
  int64_t m = (n + 1) / 2;
  if (m > 2 && (m & 1)) ++m;
  return m;
}

// Pixels of a pyramid of `width` x `height` over all its levels: level 0
// down to the first 1 x 1 after it, at most 20 levels.
int64_t LevelPixels(int64_t width, int64_t height) {
  int64_t pixels = 0;
  if (width < 1 || height < 1) return 0;
  for (int32_t level = 0; level < 20; ++level) {
    pixels += width * height;
    if (level > 0 && width == 1 && height == 1) break;
    width = NextLevelSide(width);
    height = NextLevelSide(height);
  }
  return pixels;
}

// Four cells by three, or three by four, within a tenth.
bool ShapedAsCubeCross(int64_t width, int64_t height) {
  const auto near = [](int64_t a, int64_t b) { return 10 * std::abs(a - b) <= std::max(a, b); };
  return near(3 * width, 4 * height) || near(4 * width, 3 * height);
}

// The filter keeps every picture in four channels: 8-bit, 16-bit or float.
int64_t LevelPixelBytes(int32_t bytesPerSample) {
  return bytesPerSample >= 4 ? 16 : bytesPerSample == 2 ? 8 : 4;
}

// What a pass over a picture `width` x `height` takes beside the pictures,
// with `workers` tasks: a corner record (about 300 bytes) for each column
// (the first request asks for more), each task's own row of them, and the
// ring of rows the tasks render ahead, about 24 rows a task (colours,
// graticule corners and region-edge dots: 64 bytes a pixel at most).
int64_t PassWork(int64_t width, int64_t height, int64_t workers) {
  if (width < 1 || height < 1) return 0;
  constexpr int64_t kColumnRecord = 320;
  const int64_t columns = std::max(2 * (std::max(width, height) + 4), 3 * width + 2184);
  const int64_t ring = std::min(24 * workers + 24, height + 8);
  return kColumnRecord * (columns + workers * (width + 1)) + ring * width * 64;
}

// As the plug-in counts them: --threads, else one a core.
int64_t Workers(int32_t threads) {
  if (threads > 0) return threads;
  return std::max(1u, std::thread::hardware_concurrency());
}

int64_t OptionValue(const SaveRequest& r, const char* name, int64_t fallback) {
  const std::string v = SaveOption(r, name);
  if (v.empty()) return fallback;
  char* end = nullptr;
  const long long n = std::strtoll(v.c_str(), &end, 10);
  return end && *end == '\0' ? n : fallback;
}

// The document a --save renders from a picture of `width` x `height`: its
// size (none for an export that renders no layer of a size asked for) and
// its depth.
struct ExportDocument {
  int64_t width = 0, height = 0;
  int32_t bytesPerChannel = 0;
  int64_t extra = 0;  // what it builds beside its layer
};

ExportDocument DocumentOf(const SaveRequest& r, int64_t width, int64_t height, int32_t bytesPerChannel) {
  ExportDocument d;
  d.bytesPerChannel = bytesPerChannel;
  if (r.load) return ExportDocument{};
  if (r.kind == "psd") {
    const std::string size = SaveOption(r, "size");
    const int64_t w = OptionValue(r, "width", 0), h = OptionValue(r, "height", 0);
    // A side typed, or made from one, is put into the sheet's range.
    const auto wide = [](int64_t v) { return ExportSizeUsed("psd", "width", v); };
    const auto high = [](int64_t v) { return ExportSizeUsed("psd", "height", v); };
    d.width = width;
    d.height = height;
    if (size == "proportional") {
      // The side typed last leads, the other follows the picture's shape:
      // either may be the larger document.
      const int64_t byWidth = w > 0 ? wide(w) : width, byHeight = h > 0 ? high(h) : height;
      d.width = wide(std::max(byWidth, byHeight * width / std::max<int64_t>(height, 1)));
      d.height = high(std::max(byHeight, byWidth * height / std::max<int64_t>(width, 1)));
    } else if (size == "custom" || (size.empty() && (w > 0 || h > 0))) {
      // A side not typed is the one the sheet remembers, taken here as the
      // picture's.
      d.width = w > 0 ? wide(w) : width;
      d.height = h > 0 ? high(h) : height;
    }
  } else if (r.kind == "jpeg") {
    d.width = width;
    d.height = height;
    d.bytesPerChannel = 1;
  } else if (r.kind == "faces" || r.kind == "obj") {
    // Untyped, the sizes the sheets start from.
    d.width = d.height = ExportSizeUsed(r.kind, "size", OptionValue(r, "size", 500));
  } else if (r.kind == "polymap") {
    d.height = ExportSizeUsed(r.kind, "size", OptionValue(r, "size", 500));
    d.width = 2 * d.height;
  } else if (r.kind == "cubemap") {
    d.width = d.height = ExportSizeUsed(r.kind, "face", OptionValue(r, "face", 256));
  } else if (r.kind == "ldraw" || r.kind == "brickstats") {
    // The brick sphere: (1.2 x layers)^2 x layers cells of 8 bytes; its
    // plan's layers are small.
    const int64_t layers = ExportSizeUsed(r.kind, "layers", OptionValue(r, "layers", 20));
    const int64_t side = layers * 6 / 5 + 1;
    d.extra = side * side * layers * 8;
  }
  return d;
}

std::string DepthWords(int32_t bytesPerSample) {
  return bytesPerSample >= 4 ? "32-bit floating point" : bytesPerSample == 2 ? "16-bit" : "8-bit";
}

std::string PlanesWords(int32_t planes) {
  switch (planes) {
    case 1: return "grey";
    case 2: return "grey with alpha";
    case 3: return "RGB";
    default: return "RGB with alpha";
  }
}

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
// it has its free pages. Not the physical memory the export sheets weigh a
// layer by: a run starts now, and what other programs hold now is not its
// to take; counted on, it would be paged out at the run's peak.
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
// run maps counts. The address space the program already holds is left
// out: it is small beside a picture, and half of the limit is what a run
// may plan for.
AvailableMemory WithinLimits(AvailableMemory a) {
  if (const int64_t room = GroupRoom(); room >= 0 && (a.bytes <= 0 || room < a.bytes))
    a = {room, MemorySource::Group};
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      (a.bytes <= 0 || int64_t(limit.rlim_cur) < a.bytes))
    a = {int64_t(limit.rlim_cur), MemorySource::AddressSpace};
  return a;
}

struct Expected {
  bool active = false;
  RunRequest run;
  RunPlanOutcome outcome;
};

Expected& ExpectedRun() {
  static Expected expected;
  return expected;
}

}  // namespace

MemoryPlan PlanRunMemory(const RunRequest& run, const InputShape& input) {
  MemoryPlan m;
  const int64_t width = std::max<int64_t>(input.width, 0), height = std::max<int64_t>(input.height, 0);
  const int64_t pixelBytes = int64_t(std::max(input.planes, 1)) * std::max(input.bytesPerSample, 1);
  const bool canvas = run.canvasWidth > 0 && run.canvasHeight > 0 &&
                      (run.canvasWidth != width || run.canvasHeight != height);
  const int64_t outWidth = canvas ? run.canvasWidth : width, outHeight = canvas ? run.canvasHeight : height;
  const int64_t workers = Workers(run.threads);

  m.input = width * height * pixelBytes;
  m.reading = std::max<int64_t>(input.decoderBytes, 0);
  // The canvas is rendered from the input at its own size; the input
  // resampled to it is the picture the glue modes blend with.
  m.canvas = canvas ? outWidth * outHeight * pixelBytes : 0;
  // The resampling's rows across, in floats, while it runs.
  const int64_t resampling = canvas && outHeight != height ? outWidth * height * input.planes * 4 : 0;
  m.result = outWidth * outHeight * pixelBytes;
  const int64_t levelBytes = LevelPixelBytes(input.bytesPerSample);
  m.levels = LevelPixels(width, height) * levelBytes;
  if (run.cubeCross == RunRequest::CubeCross::Yes ||
      (run.cubeCross == RunRequest::CubeCross::IfShaped && ShapedAsCubeCross(width, height)))
    m.levels += 6 * std::max(LevelPixels(width / 4, height / 3), LevelPixels(width / 3, height / 4)) * levelBytes;
  m.mask = run.mask ? width * height : 0;

  // The saves run one after another, each rendering its document as the
  // final render renders the result: the largest of them counts.
  const int64_t resultWork = PassWork(outWidth, outHeight, workers);
  m.work = resultWork;
  // An export of the image's size is of the input's or the canvas's,
  // whichever the filter works on when the export is made: the larger.
  const int64_t imageWidth = std::max(width, outWidth), imageHeight = std::max(height, outHeight);
  for (size_t i = 0; i < run.saves.size(); ++i) {
    const ExportDocument d = DocumentOf(run.saves[i], imageWidth, imageHeight, std::min(input.bytesPerSample, 4));
    const int64_t bytes = (d.width > 0 ? ExportLayerBytes(d.width, d.height, d.bytesPerChannel) : 0) + d.extra;
    if (bytes > m.exports) {
      m.exports = bytes;
      m.largestSave = int32_t(i);
    }
    m.work = std::max(m.work, PassWork(d.width, d.height, workers));
  }

  // The writer: a PNG or JPEG coded while the result is rendered is held
  // whole, and copied once more when done; OpenEXR writes from a float copy
  // of the result; TIFF strips coded ahead wait for their turn (at most the
  // file). The written file is no larger than its samples.
  const int64_t colourPlanes = input.planes >= 3 ? 3 : 1;
  const int64_t fileSampleBytes = input.bytesPerSample >= 2 ? 2 : 1;
  switch (run.output) {
    case ImageFormat::Png:
      if (run.streamed) m.output = 2 * outHeight * (1 + outWidth * input.planes * fileSampleBytes);
      break;
    case ImageFormat::Jpeg:
      if (run.streamed) m.output = 2 * outHeight * outWidth * colourPlanes;
      break;
    case ImageFormat::Exr: m.output = outWidth * outHeight * input.planes * 4; break;
    case ImageFormat::Tiff: m.output = m.result; break;
    case ImageFormat::Unknown: break;
  }
  m.base = kBaseBytes;

  // The levels of the pyramid may still be handed back to the system while
  // the file is written, so everything from the input to the writer counts
  // at once.
  const int64_t held = m.canvas + m.result + m.levels + m.mask + m.output;
  const auto peak = [&](int64_t work, int64_t exports) {
    return m.base + m.input + std::max({m.reading, m.canvas + resampling, held + work + exports});
  };
  m.peak = peak(m.work, m.exports);
  m.peakWithoutSaves = peak(resultWork, 0);
  return m;
}

AvailableMemory SystemAvailableMemory() { return WithinLimits({MachineAvailable(), MemorySource::Machine}); }

AvailableMemory RunMemoryAvailable() {
  const char* given = std::getenv("GYRELLE_TEST_AVAILABLE_MEMORY");
  if (!given || !*given) return SystemAvailableMemory();
  return WithinLimits({std::strtoll(given, nullptr, 10), MemorySource::Machine});
}

std::string RunMemoryRefusal(const RunRequest& run, const InputShape& input, const MemoryPlan& plan,
                             const AvailableMemory& available) {
  if (FitsInHalfOfMemory(plan.peak, available.bytes)) return "";
  std::string whose;
  switch (available.source) {
    case MemorySource::Group: whose = " its memory control group leaves"; break;
    case MemorySource::AddressSpace: whose = " its address-space limit (ulimit -v) allows"; break;
    default: whose = " this machine has available"; break;
  }
  std::string what = "rendering " + run.input + " (" + std::to_string(input.width) + "x" +
                     std::to_string(input.height) + " pixels, " + PlanesWords(input.planes) + ", " +
                     DepthWords(input.bytesPerSample) + ")";
  if (run.canvasWidth > 0 && run.canvasHeight > 0 &&
      (run.canvasWidth != input.width || run.canvasHeight != input.height))
    what += " onto a " + std::to_string(run.canvasWidth) + "x" + std::to_string(run.canvasHeight) + " canvas";
  // The export that makes the difference is the one to change.
  if (plan.largestSave >= 0 && size_t(plan.largestSave) < run.saves.size() &&
      FitsInHalfOfMemory(plan.peakWithoutSaves, available.bytes)) {
    const SaveRequest& r = run.saves[size_t(plan.largestSave)];
    what += " with --save " + r.kind + "=" + r.path;
  }
  return what + " needs " + Gigabytes(plan.peak) + " of memory while it runs, more than half of the " +
         Gigabytes(available.bytes) + whose + "; nothing was written";
}

std::string MemoryPlanText(const MemoryPlan& plan, const AvailableMemory& available) {
  const std::pair<const char*, int64_t> parts[] = {
      {"input", plan.input},   {"reading", plan.reading}, {"canvas", plan.canvas}, {"result", plan.result},
      {"levels", plan.levels}, {"work", plan.work},       {"mask", plan.mask},     {"exports", plan.exports},
      {"output", plan.output}, {"base", plan.base}};
  std::string text = "memory plan: peak " + std::to_string(plan.peak) + " bytes (";
  for (const auto& [name, bytes] : parts) text += std::string(name) + " " + std::to_string(bytes) + ", ";
  text.resize(text.size() - 2);
  return text + "), available " + (available.bytes > 0 ? std::to_string(available.bytes) + " bytes" : "unknown");
}

void ExpectRunInput(const RunRequest& run) {
  Expected& e = ExpectedRun();
  e.active = true;
  e.run = run;
  e.outcome = RunPlanOutcome{};
  // What the machine has now, before the run holds anything.
  e.outcome.available = RunMemoryAvailable();
}

bool RunInputExpected() { return ExpectedRun().active; }

bool WeighExpectedRun(const InputShape& input, std::string* error) {
  Expected& e = ExpectedRun();
  if (!e.active) return true;
  e.outcome.planned = true;
  e.outcome.plan = PlanRunMemory(e.run, input);
  const std::string refusal = RunMemoryRefusal(e.run, input, e.outcome.plan, e.outcome.available);
  if (refusal.empty()) return true;
  if (FitsInHalfOfMemory(e.outcome.plan.peakWithoutSaves, e.outcome.available.bytes)) {
    e.outcome.savesRefusal = refusal;
    return true;
  }
  e.outcome.refused = true;
  e.outcome.refusal = *error = refusal;
  return false;
}

RunPlanOutcome TakeRunPlan() {
  Expected& e = ExpectedRun();
  e.active = false;
  RunPlanOutcome outcome = std::move(e.outcome);
  e.outcome = RunPlanOutcome{};
  e.run = RunRequest{};
  return outcome;
}

}  // namespace gyhost
