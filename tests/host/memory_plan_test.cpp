// The memory a run plans for, on made-up machines: every picture the run
// holds at once (the input, the result, the filter's levels in its
// four-channel kinds, a canvas, the writer's copy, the largest --save
// export), and the refusal of a run that needs more than half of what is
// available, before the decoder allocates anything.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "export/export_limits.h"
#include "host/host_image.h"
#include "host/memory_plan.h"

namespace gyhost {
namespace {

constexpr int64_t kGB = 1000LL * 1000 * 1000;

SaveRequest Save(const std::string& kind, std::vector<std::pair<std::string, std::string>> options = {}) {
  SaveRequest r;
  r.kind = kind;
  r.path = "/tmp/out." + kind;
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
  const Case cases[] = {
      {"8-bit RGB: levels of four 8-bit channels", Plain(), {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, 3 * px},
      {"16-bit grey with alpha: levels of four 16-bit channels", Plain(), {1024, 512, 2, 2, 0}, 4 * px, 0, 4 * px,
       8 * kLevels1024, 0, 4 * px},
      {"float RGB with alpha: levels of four floats", Plain(), {1024, 512, 4, 4, 0}, 16 * px, 0, 16 * px,
       16 * kLevels1024, 0, 16 * px},
      {"a canvas: the result at its size, the levels at the input's", canvas, {1024, 512, 3, 1, 0}, 3 * px,
       3 * 400 * 300, 3 * 400 * 300, 4 * kLevels1024, 0, 3 * 400 * 300},
      {"a canvas of the input's size is none", sameCanvas, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, 3 * px},
      {"OpenEXR writes from a float copy of an 8-bit result", exr, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, 12 * px},
      {"a PNG written after the render holds rows only", png, {1024, 512, 3, 2, 0}, 6 * px, 0, 6 * px,
       8 * kLevels1024, 0, 0},
      {"a PNG coded while rendered is held whole, then copied", streamedPng, {1024, 512, 3, 2, 0}, 6 * px, 0,
       6 * px, 8 * kLevels1024, 0, 2 * 512 * (1 + 1024 * 3 * 2)},
      {"a JPEG coded while rendered holds 8-bit colour, no alpha", streamedJpeg, {1024, 512, 4, 4, 0}, 16 * px, 0,
       16 * px, 16 * kLevels1024, 0, 2 * 3 * px},
      {"a layered result of the image's size, at its depth", savesOnly, {1024, 512, 3, 2, 0}, 6 * px, 0, 6 * px,
       8 * kLevels1024, ExportLayerBytes(1024, 512, 2), 0},
      {"the largest save counts: a typed document against an 8-bit JPEG", customPsd, {1024, 512, 3, 4, 0}, 12 * px,
       0, 12 * px, 16 * kLevels1024, ExportLayerBytes(3000, 2000, 4), 0},
      {"a size typed above the sheets' largest side is made at that side", largeFace, {1024, 512, 3, 1, 0}, 3 * px,
       0, 3 * px, 4 * kLevels1024, ExportLayerBytes(kExportSheetMaxSide, kExportSheetMaxSide, 1), 0},
      // Six faces of 256 x 170 (the cross's 4 x 3 cells) or 341 x 128 (3 x 4),
      // each with its levels: the larger of the two.
      {"a cube cross adds the six faces' pyramids", cross, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * (kLevels1024 + 6 * 58355), 0, 3 * px},
      {"settings the run cannot see: a panorama is no cross", unseen, {1024, 512, 3, 1, 0}, 3 * px, 0, 3 * px,
       4 * kLevels1024, 0, 3 * px},
      // Faces of 256 x 256 as a cross of 4 x 3, or the larger 341 x 192 of a
      // cross of 3 x 4.
      {"settings the run cannot see: a picture of a cross's shape may be one", unseen, {1024, 768, 3, 1, 0},
       3 * 1024 * 768, 0, 3 * 1024 * 768, 4 * (1048581 + 6 * 87539), 0, 3 * 1024 * 768},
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
    // All of it is held at once, with the filter's rows and the program.
    EXPECT_GE(m.peak, m.input + m.canvas + m.result + m.levels + m.work + m.exports + m.output + m.base);
    EXPECT_GT(m.work, 0);
  }
}

// The filter's rows and records are per worker, and a --save document's
// pass is as wide as the document.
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
// filter runs.
TEST(MemoryPlan, TheDecoderCountsWhileItReads) {
  const MemoryPlan plain = PlanRunMemory(Plain(), {4096, 2048, 3, 1, 0});
  const MemoryPlan buffered = PlanRunMemory(Plain(), {4096, 2048, 3, 1, 6 * 4096 * 2048});
  EXPECT_EQ(buffered.reading, 6 * 4096 * 2048);
  EXPECT_EQ(buffered.peak, plain.peak);
  const MemoryPlan huge = PlanRunMemory(Plain(), {4096, 2048, 3, 1, 100 * 4096 * 2048});
  EXPECT_EQ(huge.peak, huge.base + huge.input + huge.reading);
}

// The user's picture: a 30000 x 15000 RGB OpenEXR of half floats, read as
// floats, rendered to PNG on 8 workers. Twice the picture (10.8 GB) is what
// was planned before; the run held 20.1 GB.
TEST(MemoryPlan, ALargeFloatPictureOnAMachineOf23GB) {
  RunRequest run;
  run.input = "pano.exr";
  run.output = ImageFormat::Png;
  run.streamed = true;
  run.threads = 8;
  const InputShape pano{30000, 15000, 3, 4, 0};
  const MemoryPlan m = PlanRunMemory(run, pano);
  EXPECT_GE(m.peak, int64_t(201) * kGB / 10);
  const AvailableMemory machine{int64_t(234) * kGB / 10, MemorySource::Machine};
  const std::string words = RunMemoryRefusal(run, pano, m, machine);
  EXPECT_EQ(words.rfind("rendering pano.exr (30000x15000 pixels, RGB, 32-bit floating point) needs ", 0), 0u)
      << words;
  EXPECT_NE(words.find(" GB of memory while it runs, more than half of the 23.4 GB this machine has available; "
                       "nothing was written"),
            std::string::npos)
      << words;
  // The same kind of picture of 8000 x 4000 still renders.
  const InputShape smaller{8000, 4000, 3, 4, 0};
  EXPECT_EQ(RunMemoryRefusal(run, smaller, PlanRunMemory(run, smaller), machine), "");
}

TEST(MemoryPlan, HalfOfWhatIsAvailableIsTheBound) {
  const InputShape picture{2048, 1024, 3, 2, 0};
  const MemoryPlan m = PlanRunMemory(Plain(), picture);
  EXPECT_EQ(RunMemoryRefusal(Plain(), picture, m, {2 * m.peak, MemorySource::Machine}), "");
  EXPECT_NE(RunMemoryRefusal(Plain(), picture, m, {2 * m.peak - 2, MemorySource::Machine}), "");
  // Unknown: nothing is weighed.
  EXPECT_EQ(RunMemoryRefusal(Plain(), picture, m, {0, MemorySource::Unknown}), "");
}

// The refusal names the input as given, its size and kind, a canvas when
// there is one, and what set the limit.
TEST(MemoryPlan, TheRefusalSaysWhatAndWhy) {
  RunRequest canvas = Plain();
  canvas.canvasWidth = 8000;
  canvas.canvasHeight = 8000;
  const InputShape grey{4000, 2000, 1, 2, 0};
  const struct {
    const char* what;
    RunRequest run;
    InputShape input;
    MemorySource source;
    const char* says;
  } cases[] = {
      {"the machine", Plain(), {4000, 2000, 4, 1, 0}, MemorySource::Machine,
       "rendering in.tif (4000x2000 pixels, RGB with alpha, 8-bit) needs "},
      {"a memory control group", Plain(), grey, MemorySource::Group,
       "more than half of the 0.1 GB its memory control group leaves; nothing was written"},
      {"an address-space limit", Plain(), grey, MemorySource::AddressSpace,
       "more than half of the 0.1 GB its address-space limit (ulimit -v) allows; nothing was written"},
      {"a canvas", canvas, grey, MemorySource::Machine,
       "rendering in.tif (4000x2000 pixels, grey, 16-bit) onto a 8000x8000 canvas needs "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string words =
        RunMemoryRefusal(c.run, c.input, PlanRunMemory(c.run, c.input), {100 * 1000 * 1000, c.source});
    EXPECT_NE(words.find(c.says), std::string::npos) << words;
  }
}

// The decoder's size check weighs the expected run, once: a picture read
// after the input (a mask) is weighed on its own again.
TEST(MemoryPlan, TheInputsSizeCheckWeighsTheExpectedRun) {
  setenv("GYRELLE_TEST_AVAILABLE_MEMORY", "400000000", 1);
  RunRequest run = Plain();
  ExpectRunInput(run);
  EXPECT_TRUE(RunInputExpected());
  std::string error;
  // 8192 x 4096 16-bit RGB: 201 MB read, as much for the result, 358 MB of
  // levels: far more than half of 400 MB, though the picture twice is not.
  EXPECT_FALSE(CheckImageSize(8192, 4096, 3, 2, &error));
  RunPlanOutcome outcome = TakeRunPlan();
  EXPECT_TRUE(outcome.planned);
  EXPECT_TRUE(outcome.refused);
  EXPECT_EQ(outcome.refusal, error);
  EXPECT_NE(error.find("more than half of the 0.4 GB this machine has available; nothing was written"),
            std::string::npos)
      << error;
  EXPECT_EQ(outcome.available.bytes, 400000000);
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
  unsetenv("GYRELLE_TEST_AVAILABLE_MEMORY");
}

}  // namespace
}  // namespace gyhost
