// The memory a run plans for, with the real plug-in: a well-compressed file
// whose picture the run could not hold is refused before anything of its
// size is allocated, in figures and advice that fit the cause, and the plan
// of a run that goes ahead covers what the plug-in takes and what the
// process holds at its peak, whatever the picture codes to. The machine is
// a made-up one (--memory-limit), so that no test needs a large picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "measured_run.h"
#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

// The byte counts of the plan's line and of the host's buffers.
struct Report {
  int64_t peak = -1, levels = -1, work = -1, exports = -1, buffers = -1;
};

int64_t Field(const std::string& text, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? std::stoll(m[1].str()) : -1;
}

Report ReportOf(const std::string& err) {
  Report r;
  r.peak = Field(err, "memory plan: peak ([0-9]+) bytes");
  r.levels = Field(err, "memory plan: .*levels ([0-9]+)");
  r.work = Field(err, "memory plan: .*work ([0-9]+)");
  r.exports = Field(err, "memory plan: .*exports ([0-9]+)");
  r.buffers = Field(err, "host buffers: .*peak ([0-9]+) bytes");
  return r;
}

TEST(MemoryPlan, ARunTheMachineCannotHoldIsRefusedBeforeItsPictureIsAllocated) {
  ScratchDir dir;
  const std::string in = dir / "grey.png", out = dir / "out.png";
  WritePng(in, 8192, 4096);
  constexpr int64_t kSamples = int64_t(8192) * 4096 * 6;
  ASSERT_LT(int64_t(ReadFile(in).size()), kSamples / 200);
  // Three times the picture (604 MB) fits in 700 MB; the run (the picture,
  // the result, 358 MB of levels, the coded file) does not.
  const MeasuredRun r = RunMeasured({in, out}, "700M", dir);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("gyrelle: rendering " + in + " (8192x4096 pixels, RGB, 16-bit) needs "), std::string::npos)
      << r.err;
  // The canvas named depends on the threads of this machine's CPUs.
  EXPECT_TRUE(std::regex_search(r.err, std::regex(" MiB of memory while it runs, more than the 700 MiB --memory-limit "
                                                  "gives; to go on, render onto a smaller --canvas \\([0-9]+x[0-9]+ "
                                                  "at most\\), or give a larger --memory-limit \\(with swap, or "
                                                  "memory about to be freed\\); nothing was written\n")))
      << r.err;
  EXPECT_EQ(r.err.find("cannot read"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(out));
  // Nothing of the picture's size was touched.
  EXPECT_LT(r.peakBytes, kSamples / 2) << r.err;
}

// Whatever asks for the memory, a run that has not got it stops before its
// work with exit 3, names what asked, gives the need and the limit in the
// unit the limit was typed in, and says how to go on in a way that can work:
// under --memory-limit, a larger one (closing programs changes nothing); a
// smaller canvas only where the run would fit on one.
TEST(MemoryPlan, EveryRefusalForWantOfMemoryExitsThree) {
  ScratchDir dir;
  const std::string in = dir / "plasma.png", thin = dir / "thin.png", large = dir / "large.png";
  Convert("-seed 7 -size 400x200 plasma: -depth 8 " + Quote(in), dir);
  // Wide enough for a cube face of 4000, a few megabytes to render.
  WritePng(thin, 8000, 100, 8);
  // Its levels alone are more than 100M: no canvas makes it fit.
  WritePng(large, 8192, 4096, 8);
  const std::string goOn = "; to go on, ";
  const std::string closing = "or give a larger --memory-limit (with swap, or memory about to be freed); nothing was "
                              "written\n";
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* limit;
    std::string says;
    std::string change;
    std::string notWritten;  // no file in the folder begins so
  } cases[] = {
      // Less than the program itself takes: only more memory helps.
      {"the input", {in, dir / "out.png"}, "4M", "rendering " + in + " (400x200 pixels, RGB, 8-bit) needs ", "",
       "out"},
      {"an input no canvas makes fit", {"--canvas", "64x32", large, dir / "out.png"}, "100M",
       "rendering " + large + " (8192x4096 pixels, RGB, 8-bit) onto a 64x32 canvas needs ",
       "use a smaller picture (fewer pixels), ", "out"},
      {"--canvas", {"--canvas", "20000x20000", in, dir / "out.png"}, "1G",
       "rendering " + in + " (400x200 pixels, RGB, 8-bit) onto a 20000x20000 canvas needs ",
       "render onto a smaller --canvas, ", "out"},
      {"a save's document", {"--save", "psd=" + (dir / "doc.psd") + ",size=custom,width=20000,height=20000", in},
       "1G", "rendering " + in + " (400x200 pixels, RGB, 8-bit) with --save psd=" + (dir / "doc.psd") + " needs ",
       "ask --save psd for a smaller size, ", "doc"},
      {"a cube face", {"--threads", "1", "--save", "cubemap=" + (dir / "cube.png") + ",face=4000", thin}, "100M",
       "rendering " + thin + " (8000x100 pixels, RGB, 8-bit) with --save cubemap=" + (dir / "cube.png") + " needs ",
       "ask --save cubemap for a smaller size, ", "cube"},
      {"a faces export",
       {"--set", "Foky=Fo07", "--save", "faces=" + (dir / "faces.psd") + ",size=30000", in}, "1G",
       "rendering " + in + " (400x200 pixels, RGB, 8-bit) with --save faces=" + (dir / "faces.psd") + " needs ",
       "ask --save faces for a smaller size, ", "faces"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MeasuredRun r = RunMeasured(c.args, c.limit, dir);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("gyrelle: " + c.says), std::string::npos) << r.err;
    // A smaller canvas or export is advised with the largest size that
    // fits, which TheSizeAnAdviceNamesGoesThrough follows.
    const std::string advice = std::regex_replace(r.err, std::regex(" \\([0-9a-z=,]+ at most\\)"), "");
    EXPECT_EQ(advice != r.err, c.change.find("smaller") != std::string::npos &&
                                   c.change.find("picture") == std::string::npos)
        << r.err;
    EXPECT_NE(advice.find(goOn + c.change + (c.change.empty() ? closing.substr(3) : closing)), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("close other programs"), std::string::npos) << r.err;
    // The limit as it was typed, the need in its unit: "4M" is "4 MiB".
    const std::string typed = c.limit, unit = typed.substr(typed.size() - 1) + "iB";
    EXPECT_NE(r.err.find(" " + unit + " of memory while it runs, more than the " +
                         typed.substr(0, typed.size() - 1) + " " + unit + " --memory-limit gives"),
              std::string::npos)
        << r.err;
    for (const std::string& entry : dir.Entries()) EXPECT_NE(entry.rfind(c.notWritten, 0), 0u) << entry;
    EXPECT_LT(r.peakBytes, int64_t(1) << 30) << r.err;
  }
}

// --memory-limit stands for the machine both ways: a run planned at exactly
// the limit goes ahead, a byte less stops it.
TEST(MemoryPlan, TheLimitIsAllTheRunMayPlanFor) {
  ScratchDir dir;
  const std::string in = dir / "plasma.png", out = dir / "out.tif";
  Convert("-seed 7 -size 400x200 plasma: -depth 16 " + Quote(in), dir);
  const std::vector<std::string> args = {"--memory-report", "--threads", "2", in, out};
  const MeasuredRun planned = RunMeasured(args, "", dir);
  ASSERT_EQ(planned.status, 0) << planned.err;
  const int64_t plan = ReportOf(planned.err).peak;
  ASSERT_GT(plan, 0) << planned.err;
  std::remove(out.c_str());
  const MeasuredRun refused = RunMeasured(args, std::to_string(plan - 1), dir);
  EXPECT_EQ(refused.status, 3) << refused.err;
  EXPECT_NE(refused.err.find("--memory-limit gives"), std::string::npos) << refused.err;
  EXPECT_FALSE(Exists(out));
  const MeasuredRun accepted = RunMeasured(args, std::to_string(plan), dir);
  EXPECT_EQ(accepted.status, 0) << accepted.err;
  EXPECT_TRUE(Exists(out));
}

// The plug-in takes its levels, its rows and its export canvases from the
// host's buffers: what it took at most is within what the plan counted for
// them (and its own small blocks, a few megabytes). The process's peak is
// within the plan's.
TEST(MemoryPlan, ThePlanCoversWhatTheRunTakes) {
  ScratchDir dir;
  const std::string in = dir / "plasma.png";
  Convert("-seed 7 -size 1024x512 plasma: -depth 16 " + Quote(in), dir);
  constexpr int64_t kSmallBlocks = int64_t(8) << 20;
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"identity to PNG", {in, dir / "identity.png"}},
      {"Mollweide to TIFF on one thread", {"--threads", "1", "--set", "Foky=mollweide", in, dir / "map.tif"}},
      {"a layered document larger than the picture",
       {"--save", "psd=" + (dir / "big.psd") + ",size=custom,width=3000,height=1500", in}},
      {"a canvas to OpenEXR", {"--canvas", "1500x1500", "--set", "Foky=stereographic", in, dir / "planet.exr"}},
      // Its coder holds the coefficients of the whole picture.
      {"the result as a JPEG file on one thread", {"--threads", "1", "--save", "jpeg=" + (dir / "r.jpg"), in}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"--memory-report"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const MeasuredRun r = RunMeasured(args, "", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const Report p = ReportOf(r.err);
    ASSERT_GT(p.peak, 0) << r.err;
    ASSERT_GT(p.buffers, 0) << r.err;
    EXPECT_LE(p.buffers, p.levels + p.work + p.exports + kSmallBlocks) << r.err;
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers' shadow memory is no part of the run.
    EXPECT_LE(r.peakBytes, p.peak) << r.err;
#endif
  }
}

// A picture that codes to more than its samples (noise, as a sensor's dark
// frame is) costs the run no more than one that codes to almost nothing: no
// coder holds its file, neither the result's coded as its rows come back
// nor a cube face's, and the run stays within its plan.
TEST(MemoryPlan, NoFileIsHeldWhateverThePictureCodesTo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers keep freed memory and add their own: peaks say nothing of the run's";
#endif
  ScratchDir dir;
  const std::string noise = dir / "noise.png", flat = dir / "flat.png";
  WritePng(noise, 2048, 1024, 16, true);
  WritePng(flat, 2048, 1024, 16, false);
  const struct {
    const char* what;
    std::vector<std::string> args;  // before INPUT
    const char* file;               // the largest file it writes
  } cases[] = {
      {"a PNG result coded as its rows come back", {}, "out.png"},
      {"TIFF cube faces", {"--save", "cubemap=" + (dir / "c.tif") + ",face=1024"}, "c_f.tif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeasuredRun runs[2];
    int64_t plan = 0, coded = 0;
    for (int i = 0; i < 2; ++i) {
      std::vector<std::string> args = {"--memory-report"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back(i == 0 ? noise : flat);
      if (c.args.empty()) args.push_back(dir / "out.png");
      runs[i] = RunMeasured(args, "", dir);
      ASSERT_EQ(runs[i].status, 0) << runs[i].err;
      if (i == 0) {
        plan = ReportOf(runs[i].err).peak;
        coded = int64_t(ReadFile(dir / c.file).size());
      }
      for (const std::string& entry : dir.Entries())
        if (entry != "noise.png" && entry != "flat.png" && entry[0] != '.') std::remove((dir / entry).c_str());
    }
    ASSERT_GT(coded, int64_t(4) << 20);
    ASSERT_GT(plan, 0) << runs[0].err;
    EXPECT_LT(runs[0].peakBytes - runs[1].peakBytes, coded / 4)
        << "noise peaked at " << runs[0].peakBytes << " bytes, one grey at " << runs[1].peakBytes << "; the coded "
        << "file is " << coded << " bytes";
    EXPECT_LE(runs[0].peakBytes, plan) << runs[0].err;
  }
}

// Under an address-space limit (ulimit -v), which no run can raise: a
// --memory-limit above what it leaves beside the program and its threads'
// stacks is refused before the picture is allocated, naming it, and a run
// refused for it is told what can work, not to close programs, to give a
// larger --memory-limit, or to use fewer --threads (it takes fewer itself).
TEST(MemoryPlan, AnAddressSpaceLimitIsNamedAndAdvisedAsWhatItIs) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
#endif
  ScratchDir dir;
  const std::string in = dir / "plasma.png", large = dir / "large.png", noise = dir / "noise.png";
  Convert("-seed 7 -size 400x200 plasma: -depth 8 " + Quote(in), dir);
  WritePng(large, 8192, 4096, 8);
  WritePng(noise, 8192, 4096, 8, true);
  constexpr int64_t kSpace = 400000;
  const std::string named = "its address-space limit (ulimit -v 400000) leaves beside the program and its threads";
  for (const char* threads : {"1", "8"}) {
    SCOPED_TRACE(std::string("--threads ") + threads);
    const MeasuredRun over = RunMeasured({"--threads", threads, "--set", "Foky=Fo45", in, dir / "out.png"}, "2G", dir,
                                         kSpace);
    EXPECT_EQ(over.status, 3) << over.err;
    EXPECT_EQ(over.err.find("--threads"), std::string::npos) << over.err;
    EXPECT_NE(over.err.find("gyrelle: --memory-limit 2G (2097152 KiB) is more than the "), std::string::npos)
        << over.err;
    EXPECT_NE(over.err.find(" KiB " + named + ": the run could never have it; to go on, give a --memory-limit of "
                            "at most "),
              std::string::npos)
        << over.err;
    EXPECT_FALSE(Exists(dir / "out.png"));
  }
  // Within it, the limit is planned against as ever.
  const MeasuredRun within = RunMeasured({"-q", "--threads", "1", in, dir / "out.png"}, "300M", dir, kSpace);
  EXPECT_EQ(within.status, 0) << within.err;
  std::remove((dir / "out.png").c_str());
  // Runs the address space cannot hold, whatever the picture codes to and
  // however many threads were asked for: refused before the work, never
  // failed by an allocation once the picture is read. A --memory-limit
  // within the address space that the run would pass anyway is no cause to
  // raise it.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* limit;
  } refused[] = {
      {"a flat picture", {large, dir / "out.png"}, ""},
      {"a noise picture on every thread", {"--threads", "8", "--set", "Foky=Fo45", noise, dir / "out.png"}, ""},
      {"a noise picture on one thread", {"--threads", "1", "--set", "Foky=Fo45", noise, dir / "out.png"}, ""},
      {"under a --memory-limit within it", {"--threads", "1", "--set", "Foky=Fo45", noise, dir / "out.png"}, "300M"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const MeasuredRun r = RunMeasured(c.args, c.limit, dir, kSpace);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(" KiB " + named + "; to go on, "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("or run gyrelle again under a ulimit -v of at least "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("close other programs"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("--memory-limit"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("--threads"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(dir / "out.png"));
  }
  // What fits in the address space left runs on every thread.
  const MeasuredRun small = RunMeasured({"-q", "--threads", "8", "--canvas", "1024x512", "--set", "Foky=Fo45", noise,
                                         dir / "out.png"},
                                        "", dir, kSpace);
  EXPECT_EQ(small.status, 0) << small.err;
}

// A figure of a refusal's words: its number and unit after `before`.
struct Figure {
  double value = -1;
  std::string unit;
};
Figure FigureAfter(const std::string& text, const std::string& before) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(before + "([0-9]+(\\.[0-9]+)?) (bytes|KiB|MiB|GiB|TiB)"))) return {};
  return {std::stod(m[1].str()), m[3].str()};
}

// A --memory-limit as a figure of the words gives it: "102.4 MiB" is 102.4M.
std::string LimitOf(const Figure& f) {
  return f.unit == "bytes" ? std::to_string(int64_t(f.value)) : std::to_string(f.value) + f.unit.substr(0, 1);
}

// Every refusal for want of memory reads its need and its limit apart, and
// neither as 0; each piece of advice it gives, followed by a new run, lets
// that run through: the ulimit -v it names, the --memory-limit it names or
// none, a larger --memory-limit (the need it gave). None advises fewer
// --threads, which the run takes itself where that helps.
TEST(MemoryPlan, EveryRefusalsAdviceLetsTheRunThrough) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
#endif
  ScratchDir dir;
  const std::string in = dir / "plasma.png", out = dir / "out.png";
  Convert("-seed 7 -size 1024x512 plasma: -depth 8 " + Quote(in), dir);
  const auto run = [&](std::vector<std::string> args, const std::string& limit, int64_t space) {
    args.insert(args.end(), {in, out});
    const MeasuredRun r = RunMeasured(args, limit, dir, space);
    std::remove(out.c_str());
    return r;
  };
  // The least address space the plan is weighed in: below it the plug-in
  // cannot even be mapped, which is refused in other words; what it leaves
  // the run beside the program is little or nothing.
  const auto planned = [&](const std::vector<std::string>& args, int64_t space) {
    const MeasuredRun r = run(args, "", space);
    return r.status == 3 && r.err.find("to map the plug-in") == std::string::npos;
  };
  int64_t least = 15000;
  while (least < 40000 && !planned({"--threads", "8"}, least)) least += 250;
  // The least address space the run goes through in, on `threads`: a step
  // below it is a little short, whatever this machine's libraries take.
  const auto through = [&](const char* threads) {
    int64_t refused = least, passed = 4 << 20;
    while (passed - refused > 250) {
      const int64_t mid = (refused + passed) / 2;
      (run({"--threads", threads}, "", mid).status == 0 ? passed : refused) = mid;
    }
    return passed;
  };
  const int64_t shortOnEvery = through("8") - 250, shortOnOne = through("1") - 250;
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* limit;
    int64_t space;     // ulimit -v, KiB; 0: none
    std::string says;  // a part of the words
  } cases[] = {
      {"an address space the program all but fills", {"--threads", "8"}, "", least,
       "its address-space limit (ulimit -v " + std::to_string(least) + ") leaves "},
      {"an address space a little short, on every thread", {"--threads", "8"}, "", shortOnEvery,
       "leaves beside the program and its threads; to go on"},
      {"an address space a little short, on one thread", {"--threads", "1"}, "", shortOnOne,
       "leaves beside the program and its threads; to go on"},
      {"a --memory-limit the address space cannot give", {"--threads", "8"}, "2G", 400000,
       "the run could never have it"},
      {"a --memory-limit under a gibibyte", {"--threads", "2"}, "0.01G", 0, "--memory-limit gives"},
      {"a --memory-limit a small part of a tebibyte", {"--threads", "2"}, "0.00001T", 0, "--memory-limit gives"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MeasuredRun r = run(c.args, c.limit, c.space);
    ASSERT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("--threads"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(" 0 "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("0.00"), std::string::npos) << r.err;
    const Figure need = FigureAfter(r.err, r.err.find("--memory-limit 2G") != std::string::npos ? "\\(" : "needs ");
    const Figure limit = FigureAfter(r.err, "more than the ");
    if (r.err.find("leaves nothing") == std::string::npos) {
      ASSERT_GT(limit.value, 0) << r.err;
      EXPECT_EQ(need.unit, limit.unit) << r.err;
      EXPECT_GT(need.value, limit.value) << r.err;
    }
    ASSERT_GT(need.value, 0) << r.err;
    int32_t followed = 0;
    std::smatch m;
    if (std::regex_search(r.err, m, std::regex("under a ulimit -v of at least ([0-9]+), or none"))) {
      SCOPED_TRACE("ulimit -v " + m[1].str());
      const MeasuredRun a = run(c.args, c.limit, std::stoll(m[1].str()));
      EXPECT_EQ(a.status, 0) << a.err;
      ++followed;
    }
    if (std::regex_search(r.err, m, std::regex("give a --memory-limit of at most ([0-9]+) KiB, or none"))) {
      SCOPED_TRACE("--memory-limit " + m[1].str() + "K");
      const MeasuredRun a = run(c.args, m[1].str() + "K", c.space);
      EXPECT_EQ(a.status, 0) << a.err;
      const MeasuredRun none = run(c.args, "", c.space);
      EXPECT_EQ(none.status, 0) << none.err;
      followed += 2;
    }
    if (r.err.find("give a larger --memory-limit") != std::string::npos) {
      SCOPED_TRACE("--memory-limit " + LimitOf(need));
      const MeasuredRun a = run(c.args, LimitOf(need), c.space);
      EXPECT_EQ(a.status, 0) << a.err;
      ++followed;
    }
    EXPECT_GT(followed, 0) << r.err;
  }
}

// The size a refusal names for a smaller canvas or export is one the run
// then goes through with, in the same memory: of the run's shape, and the
// largest the plan lets through.
TEST(MemoryPlan, TheSizeAnAdviceNamesGoesThrough) {
  ScratchDir dir;
  const std::string in = dir / "plasma.png";
  Convert("-seed 7 -size 1024x512 plasma: -depth 8 " + Quote(in), dir);
  const struct {
    const char* what;
    std::vector<std::string> args;  // before the input
    const char* limit;
    const char* named;   // the advice, with the size it names as (.+)
    std::string option;  // how the size goes back in: %: the size named
  } cases[] = {
      {"the input's size", {"-q", "--threads", "2"}, "20M", "render onto a smaller --canvas \\(([0-9]+x[0-9]+) at most",
       "--canvas=%"},
      {"a canvas too large", {"-q", "--threads", "2", "--canvas", "800x400"}, "20M",
       "render onto a smaller --canvas \\(([0-9]+x[0-9]+) at most", "--canvas=%"},
      {"cube faces", {"-q", "--threads", "1", "--save", "cubemap=" + (dir / "c.png") + ",face=512"}, "24M",
       "ask --save cubemap for a smaller size \\((face=[0-9]+) at most", "cubemap=" + (dir / "c.png") + ",%"},
      {"a polyhedron map",
       {"-q", "--threads", "1", "--set", "Foky=Fo07", "--save", "polymap=" + (dir / "p.png") + ",size=3000"}, "40M",
       "ask --save polymap for a smaller size \\((size=[0-9]+) at most", "polymap=" + (dir / "p.png") + ",%"},
      {"a document",
       {"-q", "--threads", "1", "--save", "psd=" + (dir / "d.psd") + ",size=custom,width=4000,height=2000"}, "40M",
       "ask --save psd for a smaller size \\((width=[0-9]+,height=[0-9]+) at most",
       "psd=" + (dir / "d.psd") + ",size=custom,%"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    args.push_back(in);
    if (std::find(args.begin(), args.end(), "--save") == args.end()) args.push_back(dir / "o.png");
    const MeasuredRun refused = RunMeasured(args, c.limit, dir);
    ASSERT_EQ(refused.status, 3) << refused.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(refused.err, m, std::regex(c.named))) << refused.err;
    // The size named in place of the one asked for.
    std::string option = c.option;
    option.replace(option.find('%'), 1, m[1].str());
    std::vector<std::string> again;
    for (size_t i = 0; i < args.size(); ++i) {
      if (args[i] == "--canvas") {
        ++i;
        continue;
      }
      if (i > 0 && args[i - 1] == "--save") {
        again.push_back(option);
        continue;
      }
      again.push_back(args[i]);
    }
    if (option.rfind("--canvas=", 0) == 0) again.insert(again.begin(), {"--canvas", option.substr(9)});
    const MeasuredRun followed = RunMeasured(again, c.limit, dir);
    EXPECT_EQ(followed.status, 0) << m[1].str() << ": " << followed.err;
    for (const std::string& entry : dir.Entries())
      if (entry != "plasma.png") std::filesystem::remove_all(dir / entry);
  }
}

// By default the run takes a thread for each CPU it may run on, as nproc
// counts them under taskset, not every CPU of the machine: its plan is the
// plan of as many --threads, and where its address space leaves room for
// fewer, it says how many fewer than those.
TEST(MemoryPlan, TheRunTakesTheCpusItMayRunOn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
#endif
  if (CpusAllowed() < 3) GTEST_SKIP() << "this process may run on fewer than three CPUs";
  ScratchDir dir;
  const std::string in = dir / "plasma.png", out = dir / "o.png";
  Convert("-seed 7 -size 1024x512 plasma: -depth 8 " + Quote(in), dir);
  const auto planOf = [&](std::vector<std::string> args, int cpus) {
    args.insert(args.end(), {"-q", "--memory-report", in, out});
    const MeasuredRun r = RunMeasured(args, "", dir, 0, cpus);
    EXPECT_EQ(r.status, 0) << r.err;
    std::smatch m;
    return std::regex_search(r.err, m, std::regex("memory plan: peak [0-9]+ bytes \\([^)]*\\)")) ? m.str() : "";
  };
  const std::string onTwo = planOf({}, 2);
  ASSERT_FALSE(onTwo.empty());
  EXPECT_EQ(onTwo, planOf({"--threads", "2"}, 0));
  EXPECT_NE(onTwo, planOf({"--threads", std::to_string(CpusAllowed())}, 0));
  // An address space that leaves room for fewer than two threads' stacks:
  // the least (to 1000 KiB) a run on one thread goes through in.
  int64_t space = 20000;
  MeasuredRun r;
  for (; space < 200000; space += 1000) {
    r = RunMeasured({"--threads", "1", in, out}, "", dir, space);
    if (r.status == 0) break;
  }
  ASSERT_EQ(r.status, 0) << r.err;
  r = RunMeasured({in, out}, "", dir, space, 2);
  EXPECT_EQ(r.status, 0) << r.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.err, m, std::regex("note: the run takes [0-9]+ threads?, not ([0-9]+):"))) << r.err;
  EXPECT_EQ(m[1].str(), "2") << r.err;
}

// Under an address-space limit the run takes thread stacks of the size its
// threads use and as many threads as leave it room: where every thread's
// stack at the default 8 MiB was refused, it runs on fewer, says so in a
// line, and writes the bytes of a run without a limit. The deepest of its
// threads (the floret layouts with region edges and Tissot circles drawn,
// a TIFF's coders, the exports' coders) keep within their stacks.
TEST(MemoryPlan, ARunFitsItselfToItsAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
#endif
  ScratchDir dir;
  const std::string in = dir / "plasma.png";
  Convert("-seed 7 -size 1024x512 plasma: -depth 8 " + Quote(in), dir);
  const auto bytesOf = [&](std::vector<std::string> args, int64_t space, const std::string& file, MeasuredRun* r) {
    *r = RunMeasured(args, "", dir, space);
    const std::string bytes = ReadFile(dir / file);
    std::remove((dir / file).c_str());
    return bytes;
  };
  // 8 threads' default stacks alone are more than this.
  constexpr int64_t kShort = 40000;
  MeasuredRun plain, fitted;
  const std::string expected = bytesOf({"-q", "--threads", "8", in, dir / "o.png"}, 0, "o.png", &plain);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string got = bytesOf({"--threads", "8", in, dir / "o.png"}, kShort, "o.png", &fitted);
  EXPECT_EQ(fitted.status, 0) << fitted.err;
  EXPECT_TRUE(got == expected);
  EXPECT_TRUE(std::regex_search(fitted.err, std::regex("gyrelle: note: the run takes [1-7] threads?, not 8: its "
                                                       "address-space limit \\(ulimit -v 40000\\) leaves room for no "
                                                       "more threads' stacks\n")))
      << fitted.err;
  // The deepest paths, on every thread, within a limit that holds them
  // all: the same bytes, no thread's stack overflowed.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* file;
  } deep[] = {
      // Of every layout with region edges, Tissot circles and a graticule,
      // the florets touch the most of a worker's stack: 36 KiB of 512.
      {"calyx 3", {"--set", "Foky=Fp58", "--set", "0029=1", "--set", "0033=1", "--set", "Fgky=Fgr4"}, "o.tif"},
      {"a TIFF coded in strips side by side", {"--tiff-compression", "deflate"}, "o.tif"},
      {"cube faces as OpenEXR", {"--save", "cubemap=" + (dir / "c.exr") + ",face=256"}, "c_f.exr"},
  };
  const std::string small = dir / "small.png";
  Convert("-seed 7 -size 512x256 plasma: -depth 8 " + Quote(small), dir);
  for (const auto& c : deep) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-q", "--threads", "8"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(small);
    if (std::string(c.file) == "o.tif") args.push_back(dir / "o.tif");
    MeasuredRun a, b;
    const std::string unlimited = bytesOf(args, 0, c.file, &a);
    ASSERT_EQ(a.status, 0) << a.err;
    const std::string limited = bytesOf(args, 4000000, c.file, &b);
    EXPECT_EQ(b.status, 0) << b.err;
    EXPECT_TRUE(limited == unlimited);
  }
}

// A file coded straight into its place on the disk, as every coder now
// does, that the disk does not take fails the run as a full disk does (exit
// 4), in the run's words alone, and leaves nothing on that disk: neither
// the file nor its temporary.
TEST(MemoryPlan, AFileTheDiskRefusesAsItIsCodedLeavesNothing) {
  ScratchDir dir;
  const std::string noise = dir / "noise.png", disk = dir / "disk";
  WritePng(noise, 1024, 512, 16, true);
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  if (std::system(("mount -t tmpfs -o size=512k tmpfs " + Quote(disk) + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no small disk can be mounted here";
  // Unmounted however the test ends, before its folder goes.
  struct Unmount {
    std::string disk;
    ~Unmount() { std::system(("umount " + Quote(disk)).c_str()); }
  } unmount{disk};
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"a PNG result coded as its rows come back", {noise, disk + "/out.png"}},
      {"a JPEG result", {"--save", "jpeg=" + disk + "/r.jpg", noise}},
      {"PNG cube faces", {"--save", "cubemap=" + disk + "/c.png,face=512", noise}},
      {"TIFF cube faces", {"--save", "cubemap=" + disk + "/c.tif,face=512", noise}},
      {"OpenEXR cube faces", {"--save", "cubemap=" + disk + "/c.exr,face=512", noise}},
      {"JPEG cube faces", {"--save", "cubemap=" + disk + "/c.jpg,face=512", noise}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const MeasuredRun r = RunMeasured(args, "", dir);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(r.err.find("the disk holding " + disk + " is full") != std::string::npos ||
                r.err.find("the disk is full") != std::string::npos)
        << r.err;
    // Every line is the run's own.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line;
    for (const auto& e : std::filesystem::directory_iterator(disk)) ADD_FAILURE() << e.path() << " is left";
  }
}

}  // namespace
}  // namespace gyhost_e2e
