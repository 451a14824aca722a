// The memory a run plans for, on made-up machines: every picture the run
// holds at once in each of its phases (the input, the result, the filter's
// levels in its four-channel kinds, a canvas, the coder of a file coded
// while the result is rendered, each --save export at its peak), the
// refusal of a run that needs more than all of what it may have, before the
// decoder allocates anything, with advice that can work for the cause, and
// --memory-limit, which stands for the machine.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "export/export_limits.h"
#include "host/cli/options.h"
#include "host/host_image.h"
#include "host/io/tiff_io.h"
#include "host/memory_plan.h"

namespace gyhost {
namespace {

constexpr int64_t kGB = 1000LL * 1000 * 1000;

SaveRequest Save(const std::string& kind, std::vector<std::pair<std::string, std::string>> options = {},
                 const std::string& path = "") {
  SaveRequest r;
  r.kind = kind;
  r.path = path.empty() ? "/tmp/out." + kind : path;
  r.options = std::move(options);
  return r;
}

// A plain run to a TIFF file on four workers: no stream, a writer that may
// hold the whole file.
RunRequest Plain() {
  RunRequest run;
  run.input = "in.tif";
  run.output = ImageFormat::Tiff;
  run.threads = 4;
  return run;
}

int64_t ExportPeak(const SaveRequest& r, int64_t width, int64_t height, int32_t bytesPerChannel) {
  ExportAsk ask;
  ask.kind = r.kind;
  ask.path = r.path;
  ask.options = r.options;
  ask.imageWidth = width;
  ask.imageHeight = height;
  ask.bytesPerChannel = bytesPerChannel;
  return ExportNeedOf(ask).peakBytes;
}

TEST(MemoryPlan, WhatARunHolds) {
  // Pixels over all levels of a pyramid of 1024 x 512 (down to 1 x 1).
  constexpr int64_t kLevels1024 = 699051;
  struct Case {
    const char* what;
    RunRequest run;
    InputShape input;
    int64_t input_, canvas, result, levels, exports, output;
  };
  RunRequest canvas = Plain();
  canvas.canvasWidth = 400;
  canvas.canvasHeight = 300;
  RunRequest sameCanvas = Plain();
  sameCanvas.canvasWidth = 1024;
  sameCanvas.canvasHeight = 512;
  RunRequest exr = Plain();
  exr.output = ImageFormat::Exr;
  RunRequest png = Plain();
  png.output = ImageFormat::Png;
  RunRequest streamedPng = png;
  streamedPng.streamed = true;
  RunRequest streamedJpeg = streamedPng;
  streamedJpeg.output = ImageFormat::Jpeg;
  RunRequest savesOnly = Plain();
  savesOnly.output = ImageFormat::Unknown;
  savesOnly.saves = {Save("settings"), Save("psd")};
  RunRequest customPsd = savesOnly;
  customPsd.saves = {Save("psd", {{"width", "3000"}, {"height", "2000"}}), Save("jpeg")};
  RunRequest largeFace = savesOnly;
  largeFace.saves = {Save("faces", {{"size", "40000"}})};
  RunRequest cross = Plain();
  cross.cubeCross = RunRequest::CubeCross::Yes;
  RunRequest unseen = Plain();
  unseen.cubeCross = RunRequest::CubeCross::IfShaped;
  const int64_t px = 1024 * 512;
  // What the TIFF writer holds of its strips on four threads, and the
  // streamed coder: a compressor and four rows.
  const auto tiff = [](int64_t width, int32_t planes, int32_t bytes) {
    return TiffWriterHeldBytes(width, planes, bytes, 4);
  };
  constexpr int64_t kCoder = int64_t(3) << 19;
  const Case cases[] = {
      {"8-bit RGB: levels of four 8-bit channels", Plain(), {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, tiff(1024, 3, 1)},
      {"16-bit grey with alpha: levels of four 16-bit channels", Plain(), {1024, 512, 2, 2, 0}, 4 * px, 0, 4 * px,
       8 * kLevels1024, 0, tiff(1024, 2, 2)},
      {"float RGB with alpha: levels of four floats", Plain(), {1024, 512, 4, 4, 0}, 16 * px, 0, 16 * px,
       16 * kLevels1024, 0, tiff(1024, 4, 4)},
      {"a canvas: the result at its size, the levels at the input's", canvas, {1024, 512, 3, 1, 0}, 3 * px,
       3 * 400 * 300, 3 * 400 * 300, 4 * kLevels1024, 0, tiff(400, 3, 1)},
      {"a canvas of the input's size is none", sameCanvas, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, tiff(1024, 3, 1)},
      {"OpenEXR is coded a band at a time, with no float copy", exr, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, 0},
      {"a PNG written after the render holds rows only", png, {1024, 512, 3, 2, 0}, 6 * px, 0, 6 * px,
       8 * kLevels1024, 0, 0},
      {"a 16-bit PNG coded into its file while rendered holds its coder, never its file", streamedPng,
       {1024, 512, 3, 2, 0}, 6 * px, 0, 6 * px, 8 * kLevels1024, 0, kCoder + 4 * 1024 * 3 * 2},
      {"an 8-bit PNG: whatever it codes to", streamedPng, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px, 4 * kLevels1024,
       0, kCoder + 4 * 1024 * 3},
      {"a JPEG coded while rendered from floats: rows of 16-bit samples", streamedJpeg, {1024, 512, 4, 4, 0},
       16 * px, 0, 16 * px, 16 * kLevels1024, 0, kCoder + 4 * 1024 * 4 * 2},
      {"a layered result of the image's size, at its depth", savesOnly, {1024, 512, 3, 2, 0}, 6 * px, 0, 6 * px,
       8 * kLevels1024, ExportPeak(Save("psd"), 1024, 512, 2), 0},
      {"the largest save counts: a typed document against an 8-bit JPEG", customPsd, {1024, 512, 3, 4, 0}, 12 * px,
       0, 12 * px, 16 * kLevels1024, ExportPeak(customPsd.saves[0], 1024, 512, 4), 0},
      {"a size typed above the sheets' largest side is made at that side", largeFace, {1024, 512, 3, 1, 0}, 3 * px,
       0, 3 * px, 4 * kLevels1024, ExportLayerBytes(kExportSheetMaxSide, kExportSheetMaxSide, 1) + (6 << 20) +
       1024 * kExportSheetMaxSide, 0},
      // Six faces of 256 x 170 (the cross's 4 x 3 cells) or 341 x 128 (3 x 4),
      // each with its levels: the larger of the two.
      {"a cube cross adds the six faces' pyramids", cross, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * (kLevels1024 + 6 * 58355), 0, tiff(1024, 3, 1)},
      {"settings the run cannot see: a panorama is no cross", unseen, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, tiff(1024, 3, 1)},
      // Faces of 256 x 256 as a cross of 4 x 3, or the larger 341 x 192 of a
      // cross of 3 x 4.
      {"settings the run cannot see: a picture of a cross's shape may be one", unseen, {1024, 768, 3, 1, 0},
       3 * 1024 * 768, 0, 3 * 1024 * 768, 4 * (1048581 + 6 * 87539), 0, tiff(1024, 3, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryPlan m = PlanRunMemory(c.run, c.input);
    EXPECT_EQ(m.input, c.input_);
    EXPECT_EQ(m.canvas, c.canvas);
    EXPECT_EQ(m.result, c.result);
    EXPECT_EQ(m.levels, c.levels);
    EXPECT_EQ(m.exports, c.exports);
    EXPECT_EQ(m.output, c.output);
    // The filter holds its pictures and levels at once, with its rows, the
    // program, and a save or the file it codes as it renders.
    const int64_t filter = m.base + m.input + m.canvas + m.result + m.levels + m.mask + m.work;
    EXPECT_EQ(m.peak, filter + (m.exports > 0 ? m.exports : c.run.streamed ? m.output : 0));
    EXPECT_GT(m.work, 0);
  }
}

// The input's metadata is weighed as each phase holds it: whichever phase
// makes the peak, it counts there as many times over as that phase has it
// (each picture's copy, the profile handed to the filter, a coder's copies),
// never as the sum of every phase's, and is listed at its most.
TEST(MemoryPlan, MetadataIsWeighedAsEachPhaseHoldsIt) {
  constexpr int64_t kMetadata = 100 << 20;
  const InputShape picture{1024, 512, 3, 1, 0};
  const auto with = [&](const RunRequest& run, InputMetadata md) {
    InputShape shape = picture;
    shape.metadata = md;
    return PlanRunMemory(run, shape);
  };
  const MemoryPlan bare = PlanRunMemory(Plain(), picture);
  // Text a decoder holds while it reads, which the picture does not keep,
  // is there for the read alone.
  const MemoryPlan text = with(Plain(), {.reading = kMetadata});
  EXPECT_EQ(text.peak, text.base + text.input + text.reading + kMetadata);
  EXPECT_EQ(text.held, bare.held);
  EXPECT_EQ(text.metadata, kMetadata);
  EXPECT_NE(MemoryPlanText(text, {}).find("metadata 104857600"), std::string::npos);
  // Kept metadata: at least the input's and the result's copies, at most a
  // few more than a coder takes; more where the coder copies more.
  int64_t costs[4] = {};
  const ImageFormat formats[] = {ImageFormat::Png, ImageFormat::Tiff, ImageFormat::Exr, ImageFormat::Jpeg};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(FormatName(formats[i]));
    RunRequest run = Plain();
    run.output = formats[i];
    const MemoryPlan plan = with(run, {.xmp = kMetadata});
    costs[i] = plan.peak - PlanRunMemory(run, picture).peak;
    EXPECT_GE(costs[i], 2 * kMetadata);
    EXPECT_LE(costs[i], 8 * kMetadata);
    EXPECT_GE(plan.metadata, costs[i]);
    // The filter holds the pictures' copies, not the writer's; a JPEG's
    // writer makes none of a packet it leaves out.
    if (formats[i] == ImageFormat::Jpeg) {
      EXPECT_EQ(plan.held - PlanRunMemory(run, picture).held, costs[i]);
    } else {
      EXPECT_LT(plan.held - PlanRunMemory(run, picture).held, costs[i]);
    }
  }
  EXPECT_GT(costs[2], costs[1]);  // OpenEXR's header is copied more than a TIFF's field
  EXPECT_GT(costs[0], costs[3]);  // a JPEG leaves out an XMP larger than its marker holds
  // The profile is handed to the filter too; bytes of a kind not known
  // weigh as the costliest kind.
  EXPECT_GT(with(Plain(), {.icc = kMetadata}).held, with(Plain(), {.exif = kMetadata}).held);
  for (const InputMetadata md : {InputMetadata{.icc = kMetadata}, InputMetadata{.exif = kMetadata},
                                 InputMetadata{.xmp = kMetadata}})
    EXPECT_GE(with(Plain(), {.unknown = kMetadata}).peak, with(Plain(), md).peak);
  // A run for its saves alone writes no result: no coder copies it.
  RunRequest savesOnly = Plain();
  savesOnly.output = ImageFormat::Unknown;
  savesOnly.saves = {Save("faces", {{"size", "800"}})};
  EXPECT_LT(with(savesOnly, {.xmp = kMetadata}).peak - PlanRunMemory(savesOnly, picture).peak, costs[1]);
}

// The filter's rows are per worker, and a --save document's pass is as wide
// as the document.
TEST(MemoryPlan, WorkGrowsWithWorkersAndTheWidestPass) {
  RunRequest one = Plain(), many = Plain();
  one.threads = 1;
  many.threads = 64;
  const InputShape picture{4096, 2048, 3, 1, 0};
  EXPECT_GT(PlanRunMemory(many, picture).work, 10 * PlanRunMemory(one, picture).work);
  RunRequest wide = one;
  wide.saves = {Save("psd", {{"size", "custom"}, {"width", "30000"}, {"height", "15000"}})};
  EXPECT_GT(PlanRunMemory(wide, picture).work, 5 * PlanRunMemory(one, picture).work);
}

// A decoder's buffers held beside the picture while it reads count only
// while it reads: a progressive JPEG's coefficients are not there when the
// filter runs. Nor are the input and the levels there when the result is
// written.
TEST(MemoryPlan, EachPhaseCountsWhatItHolds) {
  const MemoryPlan plain = PlanRunMemory(Plain(), {4096, 2048, 3, 1, 0});
  const MemoryPlan buffered = PlanRunMemory(Plain(), {4096, 2048, 3, 1, 6 * 4096 * 2048});
  EXPECT_EQ(buffered.reading, 6 * 4096 * 2048);
  EXPECT_EQ(buffered.peak, plain.peak);
  const MemoryPlan huge = PlanRunMemory(Plain(), {4096, 2048, 3, 1, 100 * 4096 * 2048});
  EXPECT_EQ(huge.peak, huge.base + huge.input + huge.reading);
  // A TIFF's strips wait beside the result only.
  EXPECT_EQ(plain.peak, plain.base + plain.input + plain.result + plain.levels + plain.work);
}

// The runs bb70ae1 finished that a rule of half the memory refused, on 8
// workers, with the peaks they took then: each is planned at no less, and
// fits in the 17.3 GB that machine had available. A TIFF result, written
// once the filter's levels are gone, is planned within a fifth of its peak;
// a PNG's file, now coded as the rows come, adds up to its samples beside
// the levels.
TEST(MemoryPlan, LargePanoramasArePlannedAtWhatTheyTake) {
  RunRequest png;
  png.input = "pano.png";
  png.output = ImageFormat::Png;
  png.streamed = true;
  png.threads = 8;
  RunRequest tiff = png;
  tiff.input = "pano.tif";
  tiff.output = ImageFormat::Tiff;
  tiff.streamed = false;
  const struct {
    const char* what;
    RunRequest run;
    InputShape input;
    double peakGB;
    double mostGB;
  } cases[] = {
      {"8-bit 32766x16383 PNG to PNG", png, {32766, 16383, 3, 1, 0}, 6.31, 6.31 + 1.65},
      {"16-bit 23168x11584 PNG to PNG", png, {23168, 11584, 3, 2, 0}, 6.24, 6.24 + 1.65},
      {"16-bit 32766x16383 TIFF", tiff, {32766, 16383, 3, 2, 0}, 12.3, 12.3 / 0.8},
      {"float 23168x11584 TIFF", tiff, {23168, 11584, 3, 4, 0}, 12.3, 12.3 / 0.8},
      {"8-bit 32767x32767 TIFF", tiff, {32767, 32767, 3, 1, 0}, 12.3, 12.3 / 0.8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryPlan m = PlanRunMemory(c.run, c.input);
    const double plan = double(m.peak) / double(kGB);
    EXPECT_GE(plan, c.peakGB * 0.99) << plan;
    EXPECT_LE(plan, c.mostGB) << plan;
    EXPECT_EQ(RunMemoryRefusal(c.run, c.input, m, {int64_t(173) * kGB / 10, MemorySource::Machine}), "");
  }
}

TEST(MemoryPlan, AllOfWhatIsAvailableIsTheBound) {
  const InputShape picture{2048, 1024, 3, 2, 0};
  const MemoryPlan m = PlanRunMemory(Plain(), picture);
  for (const MemorySource source : {MemorySource::Machine, MemorySource::Group, MemorySource::Given}) {
    EXPECT_EQ(RunMemoryRefusal(Plain(), picture, m, {m.peak, source}), "");
    EXPECT_NE(RunMemoryRefusal(Plain(), picture, m, {m.peak - 1, source}), "");
  }
  // Unknown: nothing is weighed.
  EXPECT_EQ(RunMemoryRefusal(Plain(), picture, m, {0, MemorySource::Unknown}), "");
}

// The refusal names the input as given, its size and kind, a canvas or the
// save that makes the difference, what set the limit, and how to go on in a
// way that can work: the save to make smaller; a smaller canvas only where
// the run would fit on one, else the picture, whose levels alone exceed the
// memory; a larger --memory-limit, not other programs closed, under one; a
// new run under a larger ulimit -v, which no run can change, under that.
TEST(MemoryPlan, TheRefusalSaysWhatWhyAndHowToGoOn) {
  RunRequest canvas = Plain();
  canvas.canvasWidth = 8000;
  canvas.canvasHeight = 8000;
  RunRequest tinyCanvas = Plain();
  tinyCanvas.canvasWidth = 64;
  tinyCanvas.canvasHeight = 32;
  RunRequest save = Plain();
  save.saves = {Save("settings"), Save("cubemap", {{"face", "6000"}}, "/tmp/cube.exr")};
  const InputShape grey{4000, 2000, 1, 2, 0};
  const InputShape large{8192, 4096, 3, 1, 0};
  constexpr int64_t kMiB = int64_t(1) << 20;
  const std::string machine = "close other programs, or give --memory-limit SIZE to plan against more (swap, or "
                              "memory about to be freed); nothing was written";
  const std::string given = "or give a larger --memory-limit (with swap, or memory about to be freed); nothing was "
                            "written";
  const struct {
    const char* what;
    RunRequest run;
    InputShape input;
    AvailableMemory available;
    std::vector<std::string> says;
    std::vector<std::string> never;
  } cases[] = {
      {"the machine", Plain(), {4000, 2000, 4, 1, 0}, {100 * 1000 * 1000, MemorySource::Machine},
       {"rendering in.tif (4000x2000 pixels, RGB with alpha, 8-bit) needs ",
        " MiB of memory while it runs, more than the 95.3 MiB this machine has available; to go on, render onto a "
        "smaller --canvas (1252x626 at most), " + machine},
       {" GB"}},
      // The picture with its levels, 111.6 MiB, fits; the run, 137.3 MiB, not.
      {"a memory control group", Plain(), grey, {120 * kMiB, MemorySource::Group},
       {"more than the 120 MiB its memory control group leaves; to go on, render onto a smaller --canvas (1529x765 at "
        "most), " +
        machine},
       {}},
      {"an address-space limit", Plain(), grey, {125000 * 1024, MemorySource::AddressSpace, 10, 200000 * 1024},
       {" KiB of memory while it runs, more than the 125000 KiB its address-space limit (ulimit -v 200000) leaves "
        "beside the program and its threads; to go on, render onto a smaller --canvas (1762x881 at most), or run "
        "gyrelle again under a "
        "ulimit -v of at least ",
        ", or none; nothing was written"},
       {"close other programs", "--memory-limit", "--threads"}},
      {"--memory-limit as typed", Plain(), grey, {120 * kMiB, MemorySource::Given, 20},
       {"needs 137.3 MiB of memory while it runs, more than the 120 MiB --memory-limit gives; to go on, render onto "
        "a smaller --canvas (1529x765 at most), " + given},
       {"close other programs"}},
      {"a canvas", canvas, grey, {300 * kMiB, MemorySource::Machine},
       {"rendering in.tif (4000x2000 pixels, grey, 16-bit) onto a 8000x8000 canvas needs ",
        "; to go on, render onto a smaller --canvas (6643x6643 at most), " + machine},
       {}},
      // The run's levels alone exceed 100 MiB whatever the canvas.
      {"a picture too large for any canvas", tinyCanvas, large, {100 * kMiB, MemorySource::Given, 20},
       {"rendering in.tif (8192x4096 pixels, RGB, 8-bit) onto a 64x32 canvas needs ",
        " MiB of memory while it runs, more than the 100 MiB --memory-limit gives (the program, the picture and its "
        "levels alone need ",
        " MiB, whatever the canvas); to go on, use a smaller picture (fewer pixels), " + given},
       {"smaller --canvas"}},
      // The run without its cube face fits in 500 MiB; the 6000 x 6000 face
      // of four 16-bit channels with its levels (384 MB) does not.
      {"a save", save, grey, {500 * kMiB, MemorySource::Machine},
       {"rendering in.tif (4000x2000 pixels, grey, 16-bit) with --save cubemap=/tmp/cube.exr needs ",
        "; to go on, ask --save cubemap for a smaller size (face=5818 at most), " + machine},
       {"--canvas"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string words = RunMemoryRefusal(c.run, c.input, PlanRunMemory(c.run, c.input), c.available);
    for (const std::string& part : c.says) EXPECT_NE(words.find(part), std::string::npos) << words;
    for (const std::string& part : c.never) EXPECT_EQ(words.find(part), std::string::npos) << words;
  }
}

// Advice for a smaller canvas or a smaller export names the largest size
// that fits, of the run's shape: the run asked for it fits, one a step
// larger does not.
TEST(MemoryPlan, TheAdviceNamesTheLargestSizeThatFits) {
  constexpr int64_t kMiB = int64_t(1) << 20;
  const InputShape picture{1024, 512, 3, 1, 0};
  RunRequest wide = Plain();
  wide.canvasWidth = 4000;
  wide.canvasHeight = 2000;
  RunRequest tall = Plain();
  tall.canvasWidth = 2500;
  tall.canvasHeight = 5000;
  const auto saving = [](SaveRequest save) {
    RunRequest run = Plain();
    run.saves = {std::move(save)};
    return run;
  };
  const struct {
    const char* what;
    RunRequest run;
    int64_t bytes;
    const char* pattern;  // the size named, as (width)x(height) or option=(n)
  } cases[] = {
      {"the input's own size", Plain(), 20 * kMiB, "--canvas \\(([0-9]+)x([0-9]+) at most\\)"},
      {"a wide canvas", wide, 60 * kMiB, "--canvas \\(([0-9]+)x([0-9]+) at most\\)"},
      {"a tall canvas", tall, 60 * kMiB, "--canvas \\(([0-9]+)x([0-9]+) at most\\)"},
      {"cube faces", saving(Save("cubemap", {{"face", "4000"}}, "/tmp/c.png")), 120 * kMiB,
       "--save cubemap for a smaller size \\(face=([0-9]+) at most\\)"},
      {"a polyhedron map", saving(Save("polymap", {{"size", "6000"}}, "/tmp/p.tif")), 120 * kMiB,
       "--save polymap for a smaller size \\(size=([0-9]+) at most\\)"},
      {"a document", saving(Save("psd", {{"size", "custom"}, {"width", "9000"}, {"height", "3000"}})), 120 * kMiB,
       "--save psd for a smaller size \\(width=([0-9]+),height=([0-9]+) at most\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AvailableMemory available{c.bytes, MemorySource::Given, 20};
    const std::string words = RunMemoryRefusal(c.run, picture, PlanRunMemory(c.run, picture), available);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(words, m, std::regex(c.pattern))) << words;
    const auto sized = [&](int64_t step) {
      RunRequest r = c.run;
      const int64_t a = std::stoll(m[1].str()) + step;
      if (r.saves.empty()) {
        // The shape kept: the other side follows the longer.
        const int64_t b = std::stoll(m[2].str());
        const bool across = r.canvasWidth == 0 || r.canvasWidth >= r.canvasHeight;
        const int64_t w0 = r.canvasWidth > 0 ? r.canvasWidth : picture.width;
        const int64_t h0 = r.canvasHeight > 0 ? r.canvasHeight : picture.height;
        EXPECT_NEAR(double(a - step) / double(b), double(w0) / double(h0), 0.01 * double(w0) / double(h0));
        r.canvasWidth = int32_t(across ? a : ((b + step) * w0 + h0 / 2) / h0);
        r.canvasHeight = int32_t(across ? (a * h0 + w0 / 2) / w0 : b + step);
      } else if (m.size() > 2 && m[2].matched) {
        const int64_t b = std::stoll(m[2].str());
        r.saves[0].options = {{"size", "custom"}, {"width", std::to_string(a)},
                              {"height", std::to_string((a * b + (a - step) / 2) / (a - step))}};
      } else {
        r.saves[0].options = {{r.saves[0].kind == "cubemap" ? "face" : "size", std::to_string(a)}};
      }
      return r;
    };
    const RunRequest named = sized(0), larger = sized(1);
    EXPECT_TRUE(FitsInMemory(PlanRunMemory(named, picture).peak, c.bytes)) << words;
    EXPECT_FALSE(FitsInMemory(PlanRunMemory(larger, picture).peak, c.bytes)) << words;
  }
}

// --memory-limit takes bytes or a number with K, M, G or T (powers of 1024),
// and nothing else: a limit the run cannot be planned against stops it as a
// bad command line.
TEST(MemoryPlan, MemoryLimitSizes) {
  const struct {
    const char* given;
    int64_t bytes;  // 0: refused
  } cases[] = {
      {"1000000", 1000000},
      {"512K", 512 << 10},
      {"512k", 512 << 10},
      {"300M", int64_t(300) << 20},
      {"12G", int64_t(12) << 30},
      {"1.5G", int64_t(3) << 29},
      {"2T", int64_t(2) << 40},
      {"4096.5K", 4194816},
      {"", 0},
      {"0", 0},
      {"0G", 0},
      {"0.0001K", 0},
      {"-5G", 0},
      {"12X", 0},
      {"12GB", 0},
      {"G", 0},
      {"1.5", 0},
      {".5G", 0},
      {"5.G", 0},
      {"1.2.3G", 0},
      {"1e9", 0},
      {" 12G", 0},
      {"99999999999999999999", 0},
      {"9999999T", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    const char* argv[] = {"gyrelle", "--memory-limit", c.given, "in.png", "out.png"};
    HostOptions o;
    std::string error;
    const bool parsed = ParseOptions(5, argv, &o, &error);
    if (c.bytes > 0) {
      ASSERT_TRUE(parsed) << error;
      EXPECT_EQ(o.memoryLimit, c.bytes);
    } else {
      EXPECT_FALSE(parsed);
      EXPECT_NE(error.find("--memory-limit"), std::string::npos) << error;
      EXPECT_NE(error.find("(bytes, or a number with K, M, G or T, e.g. --memory-limit 12G)"), std::string::npos)
          << error;
    }
  }
  // The unit typed is the one a refusal shows the limit in.
  const std::pair<const char*, int32_t> units[] = {{"10M", 20}, {"1000000", 0}, {"1.5G", 30}, {"512k", 10}, {"2T", 40}};
  for (const auto& [given, shift] : units) {
    const char* argv[] = {"gyrelle", "--memory-limit", given, "in.png", "out.png"};
    HostOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptions(5, argv, &o, &error)) << error;
    EXPECT_EQ(o.memoryLimitShift, shift) << given;
    EXPECT_EQ(o.memoryLimitText, given);
  }
  const char* missing[] = {"gyrelle", "in.png", "out.png", "--memory-limit"};
  HostOptions o;
  std::string error;
  EXPECT_FALSE(ParseOptions(4, missing, &o, &error));
  const char* none[] = {"gyrelle", "in.png", "out.png"};
  ASSERT_TRUE(ParseOptions(3, none, &o, &error)) << error;
  EXPECT_EQ(o.memoryLimit, 0);
}

// The run plans against --memory-limit in place of the machine's memory.
TEST(MemoryPlan, TheLimitStandsForTheMachine) {
  EXPECT_EQ(RunMemoryAvailable(123456789).bytes, 123456789);
  EXPECT_EQ(RunMemoryAvailable(123456789).source, MemorySource::Given);
  EXPECT_EQ(RunMemoryAvailable(0).source, SystemAvailableMemory().source);
}

// The decoder's size check weighs the expected run, once: a picture read
// after the input (a mask) is weighed on its own again.
TEST(MemoryPlan, TheInputsSizeCheckWeighsTheExpectedRun) {
  RunRequest run = Plain();
  run.memoryLimit = 300000000;
  ExpectRunInput(run);
  EXPECT_TRUE(RunInputExpected());
  std::string error;
  // 8192 x 4096 16-bit RGB: 201 MB read, as much for the result, 358 MB of
  // levels: far more than 300 MB, though the picture is not.
  EXPECT_FALSE(CheckImageSize(8192, 4096, 3, 2, &error));
  RunPlanOutcome outcome = TakeRunPlan();
  EXPECT_TRUE(outcome.planned);
  EXPECT_TRUE(outcome.refused);
  EXPECT_EQ(outcome.refusal, error);
  EXPECT_NE(error.find("more than the 300000000 bytes --memory-limit gives (the program, the picture and its "
                       "levels alone need "),
            std::string::npos)
      << error;
  EXPECT_EQ(outcome.available.bytes, 300000000);
  EXPECT_FALSE(RunInputExpected());

  ExpectRunInput(run);
  EXPECT_TRUE(CheckImageSize(1024, 512, 3, 2, &error));
  outcome = TakeRunPlan();
  EXPECT_TRUE(outcome.planned);
  EXPECT_FALSE(outcome.refused);
  EXPECT_EQ(outcome.savesRefusal, "");
  EXPECT_EQ(outcome.plan.input, 1024 * 512 * 6);
  // A run that fits but for a --save is read, and refused once the saves'
  // sizes are named: the refusal names the save.
  run.saves = {Save("settings"), Save("psd", {{"size", "custom"}, {"width", "8000"}, {"height", "8000"}})};
  ExpectRunInput(run);
  EXPECT_TRUE(CheckImageSize(1024, 512, 3, 2, &error));
  outcome = TakeRunPlan();
  EXPECT_FALSE(outcome.refused);
  EXPECT_EQ(outcome.plan.largestSave, 1);
  EXPECT_NE(outcome.savesRefusal.find("rendering in.tif (1024x512 pixels, RGB, 16-bit) with --save psd=/tmp/out.psd "
                                      "needs "),
            std::string::npos)
      << outcome.savesRefusal;
  // A side too long is refused before any plan.
  ExpectRunInput(run);
  EXPECT_FALSE(CheckImageSize(40000, 10, 3, 2, &error));
  EXPECT_FALSE(TakeRunPlan().planned);
}

}  // namespace
}  // namespace gyhost
