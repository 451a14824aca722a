#include "host/memory_plan.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "host/io/jpeg_io.h"
#include "host/io/tiff_io.h"
#include "platform/processor.h"
#include "platform/thread_stacks.h"

namespace gyhost {

namespace {

// The program, its libraries, the plug-in's tables and its small pyramids
// (previews, thumbnails, the scratch levels), the decoders' and coders' line
// buffers and the workers' stacks: a run on a 1024 x 512 picture holds about
// 8 MB beside its pictures and levels.
constexpr int64_t kBaseBytes = int64_t(8) << 20;
// A result coded into its file as its rows come: zlib's or libjpeg's state,
// the file's buffer, and the rows the coder turns into the file's samples.
constexpr int64_t kStreamCoderState = int64_t(3) << 19, kStreamCoderRows = 4;

// What a coder holds beside the copies of the metadata it writes: its
// directory's or header's buffers, which a large field makes larger.
constexpr int64_t kMetadataCoderBytes = int64_t(1) << 20;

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

// As the plug-in counts them: --threads, else one a processor the run may
// use.
int64_t Workers(int32_t threads) {
  if (threads > 0) return threads;
  return ProcessorsAvailable();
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

// The metadata each phase holds at once, in bytes.
struct MetadataHeld {
  int64_t reading = 0, filter = 0, writing = 0;
};

// Copies a coder holds of each kind of metadata beside the picture's while
// it writes the result.
struct CoderCopies {
  int32_t icc = 0, exif = 0, xmp = 0, text = 0;
};

CoderCopies CoderCopiesOf(ImageFormat format) {
  switch (format) {
    // libpng's of each chunk, and the XMP packet as the chunk's text, which
    // takes as much again in addresses while it is written; a text chunk
    // stored compressed is deflated into buffers of libpng's own beside its
    // copy, as large as the text where it does not compress.
    case ImageFormat::Png: return {1, 1, 3, 2};
    // libtiff's of each field, and as much again in addresses while it
    // writes its directory (which an address-space limit meets, though
    // its pages are not all touched).
    case ImageFormat::Tiff: return {2, 2, 2};
    // The header's attribute, the file's own header, and each attribute
    // coded into a stream to learn its length (whose buffer, as it grows,
    // is held twice for a moment) and the string taken of it.
    case ImageFormat::Exr: return {5, 5, 5};
    // The profile's markers are coded from the picture's copy; EXIF and
    // XMP larger than a marker holds are left out.
    case ImageFormat::Jpeg:
    case ImageFormat::Unknown: break;
  }
  return {};
}

// Every picture carries the metadata (the input, a canvas resampled from
// it, the result); the profile is handed to the filter as well; a result
// coded while it is rendered holds its own copy and its coder's from the
// start; the result's XMP is remade once the filter is done (as text that
// grows as it is remade, and as the bytes the result keeps, beside the
// old: two copies and a half at its most), before a coder that writes once
// the rest is gone takes its copies.
MetadataHeld MetadataHeldBy(const RunRequest& run, const InputMetadata& md, bool canvas) {
  const auto held = [&](int64_t icc, int64_t exif, int64_t xmp, int64_t text) {
    MetadataHeld h;
    const int64_t kept = icc + exif + xmp + text;
    const int64_t pictures = canvas ? 3 : 2;
    const bool streamed = run.streamed && (run.output == ImageFormat::Png || run.output == ImageFormat::Jpeg);
    const CoderCopies coder = CoderCopiesOf(run.output);
    // Text goes into a PNG result alone; other formats leave it out.
    const int64_t coded = coder.icc * icc + coder.exif * exif + coder.text * text + coder.xmp * xmp;
    // A JPEG result leaves out an XMP packet no segment holds: it is
    // neither remade nor coded.
    const bool xmpCoded = run.output != ImageFormat::Jpeg || JpegHoldsXmp(size_t(std::max<int64_t>(xmp, 0)));
    const int64_t remade = xmpCoded ? 5 * xmp / 2 : 0, streamedXmp = xmpCoded ? 3 * xmp / 2 : 0;
    // An eighth more for what the libraries hold beside the copies they
    // make, so that the plan holds what a version of them a little more
    // wasteful takes.
    h.filter = pictures * kept + icc + (streamed ? kept + coded : 0) + kept / 8;
    // The coder's buffers for the fields it writes grow with them too.
    if (run.output != ImageFormat::Unknown && kept > 0)
      h.writing = pictures * kept +
                  (streamed ? kept + std::max(coded + streamedXmp, remade) : std::max(remade, coded)) + kept / 8 +
                  kMetadataCoderBytes;
    return h;
  };
  MetadataHeld h = held(md.icc, md.exif, md.xmp, std::max<int64_t>(md.text, 0));
  // Bytes of a kind not known weigh as the costliest kind would.
  const int64_t u = std::max<int64_t>(md.unknown, 0);
  if (u > 0) {
    MetadataHeld most;
    for (const MetadataHeld& k : {held(u, 0, 0, 0), held(0, u, 0, 0), held(0, 0, u, 0)}) {
      most.filter = std::max(most.filter, k.filter);
      most.writing = std::max(most.writing, k.writing);
    }
    h.filter += most.filter;
    h.writing += most.writing;
  }
  h.reading = std::max<int64_t>(md.reading, 0);
  return h;
}

// ", XMP and EXIF,": the kinds the picture keeps, as the user knows them.
std::string MetadataKinds(const InputMetadata& md) {
  std::vector<std::string> kinds;
  if (md.xmp > 0) kinds.push_back("XMP");
  if (md.exif > 0) kinds.push_back("EXIF");
  if (md.icc > 0) kinds.push_back("its colour profile");
  if (md.text > 0) kinds.push_back("its text");
  if (kinds.empty()) return "";
  std::string words = ", " + kinds[0];
  for (size_t i = 1; i < kinds.size(); ++i) words += (i + 1 == kinds.size() ? " and " : ", ") + kinds[i];
  return words + ",";
}

// `bytes` in the unit the refusal gives `limit` in, as its need is given.
std::string FigureInUnitOf(int64_t bytes, const AvailableMemory& limit) {
  int32_t shift = limit.unitShift;
  if (shift < 0 || shift > 40 || shift % 10 != 0 || (shift > 0 && limit.bytes < (int64_t(1) << shift))) {
    shift = 0;
    for (int32_t s : {40, 30, 20, 10})
      if (limit.bytes >= (int64_t(1) << s)) {
        shift = s;
        break;
      }
  }
  while (shift > 0 && bytes <= (int64_t(1) << shift)) shift -= 10;
  // A limit of one unit, which the figure exceeds, words it in that unit.
  return MemoryFiguresOf(bytes, {int64_t(1) << shift, MemorySource::Given, shift}).need;
}

bool HasMetadata(const InputMetadata& md) {
  return md.icc > 0 || md.exif > 0 || md.xmp > 0 || md.text > 0 || md.unknown > 0 || md.reading > 0;
}

struct Expected {
  bool active = false;
  RunRequest run;
  RunPlanOutcome outcome;
  // Before the run holds anything: what the system gives it beside the
  // program and no thread, what an address-space limit leaves of that (0:
  // no limit), and the address space each thread's stack takes.
  AvailableMemory system;
  int64_t room = 0;
  int64_t stack = 0;
};

Expected& ExpectedRun() {
  static Expected expected;
  return expected;
}

}  // namespace

ExportAsk SaveAsk(const SaveRequest& r, int64_t imageWidth, int64_t imageHeight, int32_t bytesPerSample) {
  ExportAsk ask;
  ask.kind = r.kind;
  ask.path = r.path;
  ask.options = r.options;
  ask.imageWidth = imageWidth;
  ask.imageHeight = imageHeight;
  ask.bytesPerChannel = std::min(bytesPerSample, 4);
  return ask;
}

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
  // The plug-in's tables of the picture's rows and its small pyramids grow
  // with it a little: a 32767 x 32767 picture takes some 10 MB more.
  m.base = kBaseBytes + width * height / 64;
  // Each phase holds the metadata as many times over as it has handed it
  // on; the plan lists the most of it held at once.
  const MetadataHeld md = MetadataHeldBy(run, input.metadata, canvas);
  m.metadata = std::max({md.reading, md.filter, md.writing});
  const int64_t always = m.base;

  // The result's file as its writer holds it: every writer codes straight
  // into the file, a PNG or JPEG coded while the result is rendered too, so
  // no file is held whatever the picture; a TIFF's strips coded ahead wait
  // for their turn, a few for each coding thread.
  if (run.output == ImageFormat::Tiff)
    m.output = TiffWriterHeldBytes(outWidth, input.planes, input.bytesPerSample, workers);
  // A PNG or JPEG coded as the rows come holds its coder beside the filter:
  // the compressor's state, the file's buffer and a few rows.
  const int64_t streamCoder =
      run.streamed && (run.output == ImageFormat::Png || run.output == ImageFormat::Jpeg)
          ? kStreamCoderState + kStreamCoderRows * outWidth * input.planes * std::min(input.bytesPerSample, 2)
          : 0;
  if (streamCoder > 0) m.output = streamCoder;

  // Phase by phase, each after the one before has let go of what it freed.
  const int64_t reading = always + m.input + m.reading + md.reading;
  const int64_t resampled = always + m.input + m.canvas + resampling + md.filter;
  // The filter: without a result to write (a run for its saves alone) it
  // renders none, but its levels and the picture it would write into are
  // made all the same.
  const int64_t filterHeld = always + m.input + m.canvas + m.mask + m.result + m.levels + md.filter;
  const int64_t resultWork = run.output == ImageFormat::Unknown ? 0 : PassWorkBytes(outWidth, width, workers);
  const int64_t filtering = filterHeld + resultWork + streamCoder;
  const int64_t writing = run.output == ImageFormat::Unknown ? 0 : always + m.result + m.output + md.writing;
  m.work = resultWork;
  m.held = filterHeld;
  m.peakWithoutSaves = std::max({reading, resampled, filtering, writing});

  // The saves run one after another, each beside the filter's pictures and
  // levels: the largest of them counts. An export of the image's size is of
  // the input's or the canvas's, whichever the filter works on when the
  // export is made: the larger.
  const int64_t imageWidth = std::max(width, outWidth), imageHeight = std::max(height, outHeight);
  m.peak = m.peakWithoutSaves;
  int64_t largest = -1;
  const RunBeside beside{filterHeld, width, workers};
  for (size_t i = 0; i < run.saves.size(); ++i) {
    const SaveRequest& r = run.saves[i];
    if (r.load) continue;
    ExportAsk ask = SaveAsk(r, imageWidth, imageHeight, input.bytesPerSample);
    // Bytes of a kind not known may be a profile.
    ask.iccBytes = std::max<int64_t>(input.metadata.icc, 0) + std::max<int64_t>(input.metadata.unknown, 0);
    const ExportNeed need = ExportNeedOf(ask);
    const int64_t saving = ExportPeakBesideRun(beside, need);
    if (saving > largest) {
      largest = saving;
      m.largestSave = int32_t(i);
      m.exports = need.peakBytes;
      if (saving > m.peak) m.work = PassWorkBytes(need.width, width, workers);
    }
    m.peak = std::max(m.peak, saving);
  }
  if (m.peak == m.peakWithoutSaves) m.work = resultWork;
  return m;
}

AvailableMemory SystemAvailableMemory() { return MemoryAvailableNow(); }

// What a plan weighed against an address-space limit does not count itself,
// before the run holds anything: the program as it is mapped now beyond the
// base the plan gives it, and a stack for each thread the run starts (the
// plug-in's workers or the host's coders, one or the other at a time, and
// the coder and freer beside them).
namespace {

int64_t ThreadsOfRun(int32_t threads) { return Workers(threads) + 2; }
AddressSpaceUse RunAddressSpaceUse(int32_t threads) { return {kBaseBytes, ThreadsOfRun(threads)}; }

AvailableMemory SpaceLeft(int64_t room) { return {room, MemorySource::AddressSpace, 10, AddressSpaceLimit()}; }

std::string RunWhat(const RunRequest& run, const InputShape& input) {
  const bool canvas = run.canvasWidth > 0 && run.canvasHeight > 0 &&
                      (run.canvasWidth != input.width || run.canvasHeight != input.height);
  std::string what = "rendering " + run.input + " (" + std::to_string(input.width) + "x" +
                     std::to_string(input.height) + " pixels, " + PlanesWords(input.planes) + ", " +
                     DepthWords(input.bytesPerSample) + ")";
  if (canvas)
    what += " onto a " + std::to_string(run.canvasWidth) + "x" + std::to_string(run.canvasHeight) + " canvas";
  return what;
}

}  // namespace

AvailableMemory RunMemoryAvailable(int64_t limit, int32_t unitShift, int32_t threads) {
  return limit > 0 ? AvailableMemory{limit, MemorySource::Given, unitShift}
                   : MemoryAvailableNow(RunAddressSpaceUse(threads));
}

namespace {

std::string LimitRefusal(int64_t limit, const std::string& typed, int64_t room, int64_t fitsIn) {
  if (limit <= 0 || room <= 0 || limit <= room) return "";
  // Both in kilobytes, as ulimit -v is set.
  const AvailableMemory space = SpaceLeft(room);
  const MemoryFigures f = MemoryFiguresOf(limit, space);
  const std::string said = room > 1 ? "more than the " + f.limit + " " + MemorySourceWords(space)
                                    : "more than its address-space limit (ulimit -v " +
                                          std::to_string(space.whole >> 10) +
                                          ") leaves beside the program and its threads: nothing";
  // What the run can be given, where the run is known to fit in it.
  const std::string instead =
      fitsIn > 0
          ? MemoryAdvice("", MemorySource::Given, AdviceFor::Run, 0, MemoryFiguresOf(limit, SpaceLeft(fitsIn)).limit)
          : "give no --memory-limit, or run gyrelle again under a larger ulimit -v; nothing was written";
  return "--memory-limit " + typed + " (" + f.need + ") is " + said + ": the run could never have it; to go on, " +
         instead;
}

}  // namespace

std::string MemoryLimitRefusal(int64_t limit, const std::string& typed, int32_t threads) {
  return LimitRefusal(limit, typed, AddressSpaceRoom(RunAddressSpaceUse(threads)), 0);
}

namespace {

// The largest `n` in [1, most] for which `fits(n)` holds, `fits` holding
// for ever fewer as n grows; 0 where none does.
template <class Fits>
int64_t LargestThatFits(int64_t most, const Fits& fits) {
  int64_t lo = 0, hi = most;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo + 1) / 2;
    if (fits(mid)) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

// The side of `n` across for a picture of `width` x `height`, as the
// same shape is kept.
int64_t SideFor(int64_t n, int64_t width, int64_t height) {
  return std::max<int64_t>(1, (n * height + width / 2) / std::max<int64_t>(width, 1));
}

// "712x356": the largest canvas of the run's shape on which it
// fits in `bytes`; empty where no canvas smaller than the run's does.
std::string LargestCanvasThatFits(const RunRequest& run, const InputShape& input, int64_t bytes) {
  const bool canvas = run.canvasWidth > 0 && run.canvasHeight > 0;
  const int64_t width = canvas ? run.canvasWidth : input.width, height = canvas ? run.canvasHeight : input.height;
  if (width < 2 && height < 2) return "";
  const bool wide = width >= height;
  const auto sized = [&](int64_t n) {
    RunRequest r = run;
    r.canvasWidth = int32_t(wide ? n : SideFor(n, height, width));
    r.canvasHeight = int32_t(wide ? SideFor(n, width, height) : n);
    return r;
  };
  const int64_t n = LargestThatFits((wide ? width : height) - 1, [&](int64_t k) {
    return FitsInMemory(PlanRunMemory(sized(k), input).peak, bytes);
  });
  if (n < 1) return "";
  const RunRequest r = sized(n);
  return std::to_string(r.canvasWidth) + "x" + std::to_string(r.canvasHeight);
}

// The option a save's size is asked with, and the export's layer of the
// shape the save would make.
std::string LargestSaveSizeThatFits(const RunRequest& run, const InputShape& input, size_t which, int64_t bytes) {
  const SaveRequest& save = run.saves[which];
  const auto typed = [&](const char* name, int64_t fallback) {
    for (const auto& [key, value] : save.options)
      if (key == name) return std::max<int64_t>(std::atoll(value.c_str()), 1);
    return fallback;
  };
  const auto with = [&](const std::vector<std::pair<std::string, std::string>>& sizes) {
    RunRequest r = run;
    auto& options = r.saves[which].options;
    for (const auto& [name, value] : sizes) {
      bool set = false;
      for (auto& [key, v] : options)
        if (key == name) {
          v = value;
          set = true;
        }
      if (!set) options.emplace_back(name, value);
    }
    return r;
  };
  const auto fits = [&](const RunRequest& r) { return FitsInMemory(PlanRunMemory(r, input).peak, bytes); };
  // The picture the export is made from, as the plan takes it.
  const bool canvas = run.canvasWidth > 0 && run.canvasHeight > 0;
  const ExportNeed need = ExportNeedOf(SaveAsk(save, std::max<int64_t>(input.width, canvas ? run.canvasWidth : 0),
                                               std::max<int64_t>(input.height, canvas ? run.canvasHeight : 0),
                                               input.bytesPerSample));
  const char* option = save.kind == "cubemap" ? "face"
                       : save.kind == "faces" || save.kind == "obj" || save.kind == "polymap" ? "size"
                       : save.kind == "ldraw" || save.kind == "brickstats" ? "layers"
                                                                          : nullptr;
  if (option) {
    const int64_t now = save.kind == "polymap" ? need.height
                        : save.kind == "ldraw" || save.kind == "brickstats" ? typed("layers", 20)
                                                                             : need.width;
    const int64_t n =
        LargestThatFits(now - 1, [&](int64_t k) { return fits(with({{option, std::to_string(k)}})); });
    return n > 0 ? std::string(option) + "=" + std::to_string(n) : "";
  }
  if (save.kind == "psd" && need.width > 0 && need.height > 0) {
    const bool wide = need.width >= need.height;
    const auto sized = [&](int64_t k) {
      const int64_t w = wide ? k : SideFor(k, need.height, need.width);
      const int64_t h = wide ? SideFor(k, need.width, need.height) : k;
      return with({{"size", "custom"}, {"width", std::to_string(w)}, {"height", std::to_string(h)}});
    };
    const int64_t n = LargestThatFits((wide ? need.width : need.height) - 1, [&](int64_t k) { return fits(sized(k)); });
    if (n < 1) return "";
    const RunRequest r = sized(n);
    std::string words;
    for (const auto& [key, value] : r.saves[which].options)
      if (key == "width" || key == "height") words += (words.empty() ? "" : ",") + key + "=" + value;
    return words;
  }
  return "";
}

}  // namespace

std::string RunMemoryRefusal(const RunRequest& run, const InputShape& input, const MemoryPlan& plan,
                             const AvailableMemory& available, int64_t spaceRoom) {
  if (FitsInMemory(plan.peak, available.bytes)) return "";
  // A --memory-limit within an address-space limit that the run would pass
  // anyway: no larger --memory-limit can work, and the refusal names the
  // limit that cannot be raised. The change advised fits the smaller.
  AvailableMemory said = available;
  const int64_t room = spaceRoom >= 0 ? spaceRoom : AddressSpaceRoom(RunAddressSpaceUse(run.threads));
  const bool givenInSpace = available.source == MemorySource::Given && room > 0;
  if (givenInSpace && !FitsInMemory(plan.peak, room)) said = SpaceLeft(room);
  // A larger --memory-limit works up to what the address space leaves.
  const std::string atMost =
      givenInSpace && said.source == MemorySource::Given ? MemoryFiguresOf(plan.peak, SpaceLeft(room)).limit : "";
  const auto refuse = [&](const std::string& what, const std::string& change, const std::string& aside) {
    return MemoryRefusal(what, plan.peak, said, change, aside, AdviceFor::Run, atMost);
  };
  const std::string what = RunWhat(run, input);
  // Advice that can work: the export that makes the difference is the one
  // to change; else a smaller canvas, where the run would fit on one; else
  // the picture itself, which is read whole and in levels whatever the
  // canvas.
  if (plan.largestSave >= 0 && size_t(plan.largestSave) < run.saves.size() &&
      FitsInMemory(plan.peakWithoutSaves, said.bytes)) {
    const SaveRequest& r = run.saves[size_t(plan.largestSave)];
    const std::string size = LargestSaveSizeThatFits(run, input, size_t(plan.largestSave), said.bytes);
    return refuse(what + " with --save " + r.kind + "=" + r.path,
                  "ask --save " + r.kind + " for a smaller size" + (size.empty() ? "" : " (" + size + " at most)"),
                  "");
  }
  // A picture that would fit without its metadata: the metadata is what
  // is too large, and no canvas or smaller picture would help.
  InputShape bare = input;
  bare.metadata = InputMetadata{};
  if (HasMetadata(input.metadata) && FitsInMemory(PlanRunMemory(run, bare).peak, said.bytes)) {
    return refuse(what, "render a copy of " + run.input + " without its metadata",
                  " (its metadata" + MetadataKinds(input.metadata) + " takes " +
                      FigureInUnitOf(plan.metadata, said) + " of it: a copy for every picture and coder " +
                      "that carries it)");
  }
  RunRequest smallest = run;
  smallest.canvasWidth = smallest.canvasHeight = 1;
  smallest.saves.clear();
  const int64_t pictureAlone = PlanRunMemory(smallest, input).peakWithoutSaves;
  if (FitsInMemory(pictureAlone, said.bytes)) {
    const std::string size = LargestCanvasThatFits(run, input, said.bytes);
    return refuse(what, "render onto a smaller --canvas" + (size.empty() ? "" : " (" + size + " at most)"), "");
  }
  // Below what the program itself takes, no picture is small enough.
  const InputShape pixel{1, 1, input.planes, input.bytesPerSample, 0};
  const bool anyPicture = FitsInMemory(PlanRunMemory(smallest, pixel).peakWithoutSaves, said.bytes);
  const AvailableMemory unit = said.bytes > 1 ? said : AvailableMemory{int64_t(1) << 10, MemorySource::AddressSpace, 10};
  return refuse(what, anyPicture ? "use a smaller picture (fewer pixels)" : "",
                " (the program, the picture and its levels alone need " + MemoryFiguresOf(pictureAlone, unit).need +
                    ", whatever the canvas)");
}

std::string MemoryPlanText(const MemoryPlan& plan, const AvailableMemory& available) {
  const std::pair<const char*, int64_t> parts[] = {
      {"input", plan.input},   {"reading", plan.reading}, {"canvas", plan.canvas}, {"result", plan.result},
      {"levels", plan.levels}, {"work", plan.work},       {"mask", plan.mask},     {"exports", plan.exports},
      {"output", plan.output}, {"base", plan.base},       {"metadata", plan.metadata}};
  std::string text = "memory plan: peak " + std::to_string(plan.peak) + " bytes (";
  for (const auto& [name, bytes] : parts) text += std::string(name) + " " + std::to_string(bytes) + ", ";
  text.resize(text.size() - 2);
  return text + "), available " + (available.bytes > 0 ? std::to_string(available.bytes) + " bytes" : "unknown");
}

namespace {

// What an address-space limit leaves a run on `workers` beside their
// stacks and the host's two threads; 0: no limit.
int64_t RoomOn(const Expected& e, int64_t workers) {
  return e.room > 0 ? std::max<int64_t>(e.room - (workers + 2) * e.stack, 1) : 0;
}

AvailableMemory AvailableOn(const Expected& e, int64_t workers) {
  if (e.run.memoryLimit > 0) return {e.run.memoryLimit, MemorySource::Given, e.run.memoryLimitShift};
  const int64_t room = RoomOn(e, workers);
  if (room <= 0) return e.system;
  if (e.system.source == MemorySource::AddressSpace || e.system.bytes <= 0 || room < e.system.bytes)
    return SpaceLeft(room);
  return e.system;
}

// The run on `workers` threads: one codes no PNG or JPEG beside the
// filter, as the host never does on one thread.
RunRequest RunOn(const RunRequest& run, int64_t workers) {
  RunRequest r = run;
  if (workers == Workers(run.threads)) return r;
  r.threads = int32_t(workers);
  if (workers == 1) r.streamed = false;
  return r;
}

}  // namespace

void ExpectRunInput(const RunRequest& run) {
  Expected& e = ExpectedRun();
  e.active = true;
  e.run = run;
  e.outcome = RunPlanOutcome{};
  // What the machine has now, before the run holds anything.
  e.room = AddressSpaceRoom({kBaseBytes, 0});
  e.system = MemoryAvailableNow({kBaseBytes, 0});
  e.stack = ThreadStackBytes();
  e.outcome.available = AvailableOn(e, Workers(run.threads));
}

bool RunInputExpected() { return ExpectedRun().active; }

bool WeighExpectedRun(const InputShape& input, std::string* error) {
  Expected& e = ExpectedRun();
  if (!e.active) return true;
  RunPlanOutcome& o = e.outcome;
  o.planned = true;
  const int64_t asked = Workers(e.run.threads);
  const auto take = [&](int64_t workers) {
    o.plan = PlanRunMemory(RunOn(e.run, workers), input);
    o.available = AvailableOn(e, workers);
    o.threads = workers == asked ? 0 : int32_t(workers);
  };
  take(asked);
  // Under an address-space limit each thread's stack is room the run loses:
  // the most threads whose stacks leave the run room, and the fewest before
  // the run is refused. Elsewhere the count changes nothing that is had.
  // The input is read on the threads the run takes (a TIFF's strips side by
  // side, RunThreadsTaken), so the plan's reading, weighed with the handles
  // the threads asked for would take, holds the read on fewer.
  const int64_t fewest = e.room > 0 ? 1 : asked;
  int64_t fits = 0, fitsButSaves = 0;
  for (int64_t n = asked; n >= fewest && fits == 0; --n) {
    const int64_t room = RoomOn(e, n);
    // A --memory-limit more than the space leaves beside n threads.
    if (room > 0 && e.run.memoryLimit > room) continue;
    const MemoryPlan plan = PlanRunMemory(RunOn(e.run, n), input);
    const int64_t bytes = AvailableOn(e, n).bytes;
    if (FitsInMemory(plan.peak, bytes)) fits = n;
    else if (fitsButSaves == 0 && FitsInMemory(plan.peakWithoutSaves, bytes)) fitsButSaves = n;
  }
  if (fits > 0) {
    take(fits);
    if (fits < asked)
      o.threadsNote = "note: the run takes " + std::to_string(fits) + (fits == 1 ? " thread" : " threads") +
                      ", not " + std::to_string(asked) + ": its address-space limit (ulimit -v " +
                      std::to_string(AddressSpaceLimit() >> 10) + ") leaves room for no more threads' stacks";
    return true;
  }
  if (fitsButSaves > 0) {
    take(fitsButSaves);
    o.savesRefusal = RunMemoryRefusal(RunOn(e.run, fitsButSaves), input, o.plan, o.available,
                                      RoomOn(e, fitsButSaves));
    return true;
  }
  // No thread count lets the run through: it is refused as it would be on
  // the fewest.
  take(fewest);
  const int64_t room = RoomOn(e, fewest);
  if (room > 0 && e.run.memoryLimit > room) {
    // The limit cannot be had: the run is told what it can be given, where
    // it would fit in what the space leaves at all.
    int64_t fitsIn = 0;
    for (int64_t n = asked; n >= fewest && fitsIn == 0; --n)
      if (FitsInMemory(PlanRunMemory(RunOn(e.run, n), input).peak, RoomOn(e, n))) fitsIn = RoomOn(e, n);
    if (fitsIn > 0) {
      o.refusal = LimitRefusal(e.run.memoryLimit, e.run.memoryLimitText, room, fitsIn);
    } else {
      o.refusal = RunMemoryRefusal(RunOn(e.run, fewest), input, o.plan, SpaceLeft(room), room);
    }
  } else {
    o.refusal = RunMemoryRefusal(RunOn(e.run, fewest), input, o.plan, o.available, room);
  }
  // Never empty: the read that does not fit makes the plan not fit, and a
  // run that fits on the fewest threads was taken above.
  assert(!o.refusal.empty());
  o.refused = true;
  *error = o.refusal;
  return false;
}

int32_t RunThreadsTaken(int32_t asked) {
  const Expected& e = ExpectedRun();
  return e.active && e.outcome.planned && !e.outcome.refused && e.outcome.threads > 0 ? e.outcome.threads : asked;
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
