// The sizes an export is refused for before any work, on made-up machines:
// a cube face the input cannot fill, a layer longer than a picture may be,
// and an export that would take more than all of the memory beside what
// the run holds, at the edges where an off-by-one or a forgotten clamp
// would let a run grow by gigabytes; what each export holds at its peak, as
// a run's plan asks it; and the figures and advice of the refusals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "export/export_limits.h"

namespace {

TEST(ExportLimits, CubeFaces) {
  struct Case {
    const char* what;
    int64_t face;
    int32_t inputWidth;
    const char* says;  // empty: accepted
  };
  const Case cases[] = {
      {"the face the sheet allows, on a small input", 30000, 1024,
       "face=30000 is more than this 1024-pixel-wide input can fill (a face spans a quarter of its width: at most "
       "face=512, twice its own resolution); nothing was written"},
      {"the largest face the input fills", 512, 1024, ""},
      {"one pixel more", 513, 1023, "at most face=510"},
      {"a large face of a large input", 20000, 80000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string why = CubeFaceRefusal(c.face, c.inputWidth);
    if (!*c.says) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
  }
}

TEST(ExportLimits, Layers) {
  EXPECT_EQ(LayerRefusal(60000, 30000),
            "a layer of 60000 x 30000 pixels is larger than the 32767 pixels a side may have; choose a smaller size; "
            "nothing was written");
  EXPECT_NE(LayerRefusal(2, 32768), "");
  EXPECT_EQ(LayerRefusal(32767, 2), "");
  EXPECT_EQ(LayerRefusal(30000, 30000), "");
}

// All of the memory may be planned for; a byte more may not. An export is
// weighed with what the run holds beside it and the rows of its pass.
TEST(ExportLimits, AllOfTheMemoryIsTheBound) {
  ExportAsk ask;
  ask.kind = "psd";
  ask.imageWidth = 5000;
  ask.imageHeight = 2500;
  ask.bytesPerChannel = 2;
  const RunBeside run{300000000, 4000, 8};
  const int64_t need = ExportPeakBesideRun(run, ExportNeedOf(ask));
  EXPECT_EQ(need, run.heldBytes + PassWorkBytes(5000, 4000, 8) + ExportNeedOf(ask).peakBytes);
  EXPECT_GT(need, run.heldBytes + ExportLayerBytes(5000, 2500, 2));
  EXPECT_EQ(ExportMemoryRefusal("it", ask, run, {need, MemorySource::Given, 0}, "smaller"), "");
  EXPECT_NE(ExportMemoryRefusal("it", ask, run, {need - 1, MemorySource::Given, 0}, "smaller"), "");
  // Unknown: nothing is weighed.
  EXPECT_EQ(ExportMemoryRefusal("it", ask, run, {0, MemorySource::Machine}, "smaller"), "");
  EXPECT_TRUE(FitsInMemory(need, need));
  EXPECT_FALSE(FitsInMemory(need + 1, need));
  EXPECT_TRUE(FitsInMemory(need, 0));
}

// An export asked for while the run goes on: a --memory-limit stands for
// the whole run, which holds its pictures already; the machine's figure now
// is what they left, so the run's share is added to it.
TEST(ExportLimits, AnExportDuringTheRunIsWeighedAsTheRunsPlanWeighsIt) {
  const AvailableMemory given = MemoryForExportDuringRun(600LL << 20, 20, 250000000);
  EXPECT_EQ(given.bytes, 600LL << 20);
  EXPECT_EQ(given.source, MemorySource::Given);
  EXPECT_EQ(given.unitShift, 20);
  const AvailableMemory now = MemoryAvailableNow();
  const AvailableMemory machine = MemoryForExportDuringRun(0, 0, 250000000);
  EXPECT_EQ(machine.source, now.source);
  if (now.bytes > 0 && (now.source == MemorySource::Machine || now.source == MemorySource::Group)) {
    EXPECT_NEAR(double(machine.bytes - 250000000), double(now.bytes), 64e6);
  }
}

// A need and the limit it exceeds, as the refusals give them: one unit (the
// one typed, else the largest the limit fills), the limit as typed, the
// need rounded up with the digits that tell the two apart; bytes where
// three decimals cannot.
TEST(ExportLimits, MemoryInTheRefusalsWords) {
  constexpr int64_t kMiB = int64_t(1) << 20, kGiB = int64_t(1) << 30;
  const struct {
    const char* what;
    int64_t need;
    AvailableMemory available;
    const char* need_;
    const char* limit;
  } cases[] = {
      {"10M as typed, not 10.5 MB", 145 * kMiB + kMiB / 4, {10 * kMiB, MemorySource::Given, 20}, "145.3 MiB", "10 MiB"},
      {"1G as typed, not 1.1 GB", 1536 * kMiB, {kGiB, MemorySource::Given, 30}, "1.5 GiB", "1 GiB"},
      {"1K: the need in the unit typed, not 0.0 MB", 24 * kMiB, {1024, MemorySource::Given, 10}, "24576 KiB",
       "1 KiB"},
      {"a fraction typed", 2 * kGiB, {kGiB + kGiB / 2, MemorySource::Given, 30}, "2 GiB", "1.5 GiB"},
      {"600M beside a need just above it", 600 * kMiB + 1, {600 * kMiB, MemorySource::Given, 20}, "600.1 MiB",
       "600 MiB"},
      {"bytes as typed", 183004511, {183004510, MemorySource::Given, 0}, "183004511 bytes", "183004510 bytes"},
      {"the machine's, just under the need: no 0.1 GB beside 0.1 GB", 100000001, {100000000, MemorySource::Machine},
       "95.4 MiB", "95.3 MiB"},
      {"the machine's in gigabytes", 23300000000LL, {21200000000LL, MemorySource::Machine}, "21.7 GiB", "19.7 GiB"},
      {"ulimit -v in the kilobytes it is set in", 500 * kMiB, {400000LL * 1024, MemorySource::AddressSpace, 10},
       "512000 KiB", "400000 KiB"},
      {"the machine's a byte under the need", 8 * kGiB + 1, {8 * kGiB - 1, MemorySource::Machine}, "8.1 GiB",
       "7.9 GiB"},
      {"a limit typed as 1.4G, whose bytes are a fraction under it", 1503238554,
       {1503238553, MemorySource::Given, 30}, "1.5 GiB", "1.4 GiB"},
      {"less than a kilobyte", 5000, {600, MemorySource::Machine}, "5000 bytes", "600 bytes"},
      // Under one unit of its own, a limit reads in the largest it fills:
      // never "0 TiB", nor a need of "0.2 GiB" that 0.125G would hold.
      {"0.1G: not 0.2 GiB beside 0.1 GiB", 120 * kMiB - 1, {107374182, MemorySource::Given, 30}, "120.0 MiB",
       "102.4 MiB"},
      {"0.0003T: not 0.1 TiB beside 0 TiB", 330 * kMiB, {329853488, MemorySource::Given, 40}, "330 MiB",
       "314.573 MiB"},
      // What ulimit -v leaves is the system's figure: whole kilobytes.
      {"the address space's room in whole kilobytes", 400000 * 1024 + 1,
       {327502508, MemorySource::AddressSpace, 10, 400000 * 1024}, "400000.1 KiB", "319826 KiB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryFigures f = MemoryFiguresOf(c.need, c.available);
    EXPECT_EQ(f.need, c.need_);
    EXPECT_EQ(f.limit, c.limit);
    EXPECT_NE(f.need, f.limit);
  }
}

// The advice fits the cause: a --memory-limit is raised, not helped by
// closing programs; an address-space limit is fixed for the process, so a
// new run under a larger one is what can work (the run already takes the
// fewest threads it can), at the figure that holds the need where it is
// known. The dialog's window can make its export smaller: the options are
// named as the next run's.
TEST(ExportLimits, TheAdviceFitsWhatSetTheLimit) {
  const struct {
    MemorySource source;
    AdviceFor who;
    int64_t spaceWanted;
    const char* says;
  } cases[] = {
      {MemorySource::Machine, AdviceFor::Run, 0,
       "choose less, close other programs, or give --memory-limit SIZE to plan against more (swap, or memory about "
       "to be freed); nothing was written"},
      {MemorySource::Group, AdviceFor::Run, 0,
       "choose less, close other programs, or give --memory-limit SIZE to plan against more (swap, or memory about "
       "to be freed); nothing was written"},
      {MemorySource::Given, AdviceFor::Run, 0,
       "choose less, or give a larger --memory-limit (with swap, or memory about to be freed); nothing was written"},
      {MemorySource::AddressSpace, AdviceFor::Run, 0,
       "choose less, or run gyrelle again under a larger address-space limit (ulimit -v) or none; nothing was "
       "written"},
      {MemorySource::AddressSpace, AdviceFor::Run, 65536,
       "choose less, or run gyrelle again under a ulimit -v of at least 65536, or none; nothing was written"},
      {MemorySource::Machine, AdviceFor::Window, 0,
       "choose less, close other programs, or for the next run, give --memory-limit SIZE to plan against more "
       "(swap, or memory about to be freed); nothing was written"},
      {MemorySource::Given, AdviceFor::Window, 0,
       "choose less, or for the next run, give a larger --memory-limit (with swap, or memory about to be freed); "
       "nothing was written"},
      {MemorySource::AddressSpace, AdviceFor::Window, 65536,
       "choose less, or for the next run, start gyrelle under a ulimit -v of at least 65536, or none; nothing was "
       "written"},
  };
  for (const auto& c : cases) {
    const std::string advice = MemoryAdvice("choose less", c.source, c.who, c.spaceWanted);
    EXPECT_EQ(advice, c.says);
    EXPECT_EQ(advice.find("--threads"), std::string::npos);
  }
  EXPECT_EQ(MemoryAdvice("", MemorySource::Given),
            "give a larger --memory-limit (with swap, or memory about to be freed); nothing was written");
  EXPECT_EQ(MemoryRefusal("making it", 700LL << 20, {600LL << 20, MemorySource::Given, 20}, "choose a smaller size"),
            "making it needs 700 MiB of memory while it runs, more than the 600 MiB --memory-limit gives; to go "
            "on, choose a smaller size, or give a larger --memory-limit (with swap, or memory about to be freed); "
            "nothing was written");
}

// Under an address-space limit the advice names the limit a new run needs:
// the one it had raised by what the need is over the room, rounded up to
// whole mebibytes with one to spare. A room of nothing (the program and
// its threads fill the limit) is said as such, never as "0.001 KiB".
TEST(ExportLimits, TheAddressSpaceARunNeeds) {
  constexpr int64_t kKiB = 1024;
  const struct {
    const char* what;
    int64_t need;
    AvailableMemory available;
    int64_t wanted;
  } cases[] = {
      {"a need just over the room", 100000 * kKiB + 1, {100000 * kKiB, MemorySource::AddressSpace, 10, 150000 * kKiB},
       151552},
      {"nothing left beside the program", 24000 * kKiB, {1, MemorySource::AddressSpace, 10, 50000 * kKiB}, 75776},
      {"no address-space limit", 24000 * kKiB, {1000, MemorySource::Given, 10}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t wanted = AddressSpaceWantedKiB(c.need, c.available);
    EXPECT_EQ(wanted, c.wanted);
    // Under it, the room holds the need.
    if (wanted > 0) {
      EXPECT_GE(c.available.bytes + (wanted * kKiB - c.available.whole), c.need);
    }
  }
  const std::string nothing =
      MemoryRefusal("rendering it", 24000 * kKiB + 100, {1, MemorySource::AddressSpace, 10, 50000 * kKiB}, "");
  EXPECT_EQ(nothing, "rendering it needs 24000.1 KiB of memory while it runs, but its address-space limit (ulimit -v "
                     "50000) leaves nothing beside the program and its threads; to go on, run gyrelle again under a "
                     "ulimit -v of at least 75776, or none; nothing was written");
}

// Each export as a --save asks for it: the layer it renders, at what depth,
// and the most it holds at once: its layer with the levels above it, and
// its coder, which writes its file as it codes whatever the format and the
// picture (its state and a few bands of rows); the JPEG result holds its
// coefficients, a model's texture its coded file, at the most it can take.
TEST(ExportLimits, WhatEachExportHoldsAtItsPeak) {
  constexpr int64_t kMB = int64_t(1) << 20;
  const auto coder = [](int64_t width) { return 6 * kMB + 1024 * width; };
  using Options = std::vector<std::pair<std::string, std::string>>;
  const struct {
    const char* what;
    const char* kind;
    const char* path;
    Options options;
    int32_t bytesPerChannel;
    int64_t width, height;
    int32_t layerBytes;
    int64_t fileBytes;  // held beside the layer and its coder
  } cases[] = {
      {"a layered result of the image's size", "psd", "a.psd", {}, 2, 8192, 4096, 2, 0},
      {"a document typed larger", "psd", "a.psd", {{"size", "custom"}, {"width", "20000"}, {"height", "10000"}}, 1,
       20000, 10000, 1, 0},
      {"a side typed above the sheets' range", "psd", "a.psd", {{"width", "40000"}}, 1, 30000, 4096, 1, 0},
      {"proportional: the other side follows the picture", "psd", "a.psd",
       {{"size", "proportional"}, {"height", "8192"}}, 1, 16384, 8192, 1, 0},
      {"the JPEG result is 8-bit whatever the picture, its coefficients held", "jpeg", "a.jpg", {}, 4, 8192, 4096, 1,
       6 * 8192 * 4096 + 4 * 65536},
      {"the faces' document, square at its size", "faces", "f.psd", {{"size", "3000"}}, 4, 3000, 3000, 4, 0},
      {"the faces untyped start at 500", "faces", "f.psd", {}, 1, 500, 500, 1, 0},
      {"a model's texture is a JPEG coded whole", "obj", "m.obj", {{"size", "2048"}}, 2, 2048, 2048, 2,
       3 * 2048 * 2048 + 65536},
      {"float cube faces in OpenEXR", "cubemap", "c.exr", {{"face", "4096"}}, 4, 4096, 4096, 4, 0},
      {"8-bit cube faces in PNG", "cubemap", "c.png", {{"face", "1000"}}, 1, 1000, 1000, 1, 0},
      {"cube faces as PSD documents", "cubemap", "c.psd", {{"face", "1000"}}, 1, 1000, 1000, 1, 0},
      {"a float polyhedron map in OpenEXR", "polymap", "pm.exr", {{"size", "12000"}}, 4, 24000, 12000, 4, 0},
      {"a map as a document", "polymap", "pm.psd", {{"size", "1000"}}, 2, 2000, 1000, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExportAsk ask;
    ask.kind = c.kind;
    ask.path = c.path;
    ask.options = c.options;
    ask.imageWidth = 8192;
    ask.imageHeight = 4096;
    ask.bytesPerChannel = c.bytesPerChannel;
    const ExportNeed need = ExportNeedOf(ask);
    EXPECT_EQ(need.width, c.width);
    EXPECT_EQ(need.height, c.height);
    EXPECT_EQ(need.bytesPerChannel, c.layerBytes);
    EXPECT_EQ(need.peakBytes, ExportLayerBytes(c.width, c.height, c.layerBytes) + coder(c.width) + c.fileBytes);
    // Whatever the file's format, the same: a sheet weighs before its file
    // is named.
    ask.path = "other.tif";
    EXPECT_EQ(ExportNeedOf(ask).peakBytes, need.peakBytes);
  }
  // What renders no layer holds none; a brick sphere holds its cells.
  for (const char* kind : {"settings", "presets", "modes-gallery"}) {
    ExportAsk ask;
    ask.kind = kind;
    ask.imageWidth = 8192;
    ask.imageHeight = 4096;
    EXPECT_EQ(ExportNeedOf(ask).peakBytes, 0) << kind;
  }
  ExportAsk bricks;
  bricks.kind = "ldraw";
  bricks.options = {{"layers", "150"}};
  EXPECT_EQ(ExportNeedOf(bricks).peakBytes, 181 * 181 * 150 * 8);
}

TEST(ExportLimits, TheFileByItsName) {
  const std::pair<const char*, ExportFile> cases[] = {
      {"a.exr", ExportFile::Exr},  {"dir.x/A.TIF", ExportFile::Tiff}, {"a.tiff", ExportFile::Tiff},
      {"a.png", ExportFile::Png},  {"a.jpeg", ExportFile::Jpeg},      {"a.JPG", ExportFile::Jpeg},
      {"a.psd", ExportFile::Psd},  {"dir.exr/plain", ExportFile::Psd}, {"noending", ExportFile::Psd},
  };
  for (const auto& [path, file] : cases) EXPECT_EQ(ExportFileOf(path), file) << path;
}

TEST(ExportLimits, LargestUsefulCubeFace) {
  const std::pair<int32_t, int32_t> cases[] = {{1024, 512}, {1023, 510}, {4096, 2048}, {7, 2}, {0, 2}};
  for (const auto& [width, face] : cases) EXPECT_EQ(LargestUsefulCubeFace(width), face) << width;
}

}  // namespace
