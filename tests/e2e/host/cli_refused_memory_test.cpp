// A run the system refuses memory, wherever that lands, ends as every such
// run does: exit 3, "out of memory: the system refused memory the run
// needed; OUTPUT was not written", OUTPUT as it was and no temporary left,
// whatever the refused code made of it (a mode "refused", a file that
// cannot be written, a dialog step that found no window). A limit lowered
// under a running run is stood for by an allocator of the test's own, which
// refuses from a point the test names; the plug-in that cannot be mapped
// at all, by an address-space limit measured on the machine.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "measured_run.h"
#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

constexpr char kMemoryWords[] = "gyrelle: out of memory: the system refused memory the run needed";

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

// An sRGB profile grown to about `bytes` by a private tag, as an editor's
// own data may make one large.
void WriteLargeProfile(const std::string& path, size_t bytes) {
  cmsHPROFILE profile = cmsCreate_sRGBProfile();
  std::vector<uint8_t> data(bytes, 0);
  for (size_t i = 8; i < data.size(); ++i) data[i] = uint8_t(i * 131 + i / 7);
  std::memcpy(data.data(), "zzzz", 4);
  cmsWriteRawTag(profile, cmsTagSignature(0x7a7a7a7a), data.data(), cmsUInt32Number(data.size()));
  ASSERT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
  cmsCloseProfile(profile);
}

class RefusedMemory : public PluginOnPlasma {
 protected:
  // gyrelle, aloud, refused every block of `from` bytes or more from the
  // `at`-th opening of a file whose path holds `after` on; `refused` says
  // whether the allocator refused any.
  RunResult RunRefused(const std::vector<std::string>& args, const std::string& after, int at, size_t from,
                       bool* refused) {
    const std::string flag = dir_ / ".refused";
    std::remove(flag.c_str());
    std::string command = "cd " + Quote(dir_.path()) + " && env -u DISPLAY " + OwnFolders(dir_) + "LD_PRELOAD=" + Quote(GYRELLE_REFUSING_ALLOCATOR) +
                          " GYRELLE_TEST_REFUSE_AFTER=" + Quote(after) + " GYRELLE_TEST_REFUSE_AT=" +
                          std::to_string(at) + " GYRELLE_TEST_REFUSE_FROM=" + std::to_string(from) +
                          " GYRELLE_TEST_REFUSED=" + Quote(flag) +
                          " " + Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN);
    for (const std::string& a : args) command += " " + Quote(a);
    const RunResult r = RunCommand(command, dir_);
    *refused = Exists(flag);
    std::remove(flag.c_str());
    return r;
  }
};

TEST_F(RefusedMemory, WhereverTheSystemRefusesTheRunEndsInTheMemorysWords) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers' allocator cannot be stood in front of";
  Convert(Quote(in_) + " -colorspace gray " + Quote(dir_ / "mask.png"), dir_);
  WriteFile(dir_ / "steps.txt", "window xparams\nclick 2\n");
  WritePng(dir_ / "xmp.png", 256, 128, 8, false, 2 << 20);
  WriteLargeProfile(dir_ / "large.icc", 2 << 20);
  Convert(Quote(in_) + " -profile " + Quote(dir_ / "large.icc") + " " + Quote(dir_ / "icc.png"), dir_);
  const struct {
    const char* what;
    std::vector<std::string> args;  // OUTPUT last, or a --save's path last but one
    const char* after;              // refused from the opening of a path holding this
    int at;
    size_t from = 4096;  // the least block refused
  } cases[] = {
      {"reading the input", {"plasma.png", "o.tif"}, "plasma.png", 1},
      {"reading the mask", {"--mask", "mask.png", "plasma.png", "o.tif"}, "mask.png", 1},
      // The canvas's 24 MB, and nothing before them of half that, once the input is read.
      {"making the canvas", {"--canvas", "4000x2000", "plasma.png", "o.tif"}, "plasma.png", 1, 12 << 20},
      // The rows are coded as they come back: the render's own blocks are refused.
      {"rendering, a PNG coded as its rows come", {"--set", "Foky=Fo45", "plasma.png", "o.png"},
       ".o.png.gyrelle-partial-", 1},
      {"rendering, a JPEG coded as its rows come", {"--set", "Foky=Fo07", "plasma.png", "o.jpg"},
       ".o.jpg.gyrelle-partial-", 1},
      {"coding a TIFF result", {"--set", "Foky=Fo45", "plasma.png", "o.tif"}, ".o.tif.gyrelle-partial-", 1},
      {"coding an OpenEXR result", {"--set", "Foky=Fo45", "plasma.png", "o.exr"}, ".o.exr.gyrelle-partial-", 1},
      // The file's own copy of a header that carries 2 MB of XMP.
      {"coding an OpenEXR result's metadata", {"--set", "Foky=Fo45", "xmp.png", "o.exr"},
       ".o.exr.gyrelle-partial-", 1, 1 << 20},
      // The host reads the script first to check it; the dialog reads it as it opens.
      {"opening the dialog of a script", {"--dialog-script", "steps.txt", "plasma.png", "o.tif"}, "steps.txt", 2},
      // Once the first face's file is begun, the picture a face is drawn in.
      {"a cube face's picture", {"--set", "Foky=Fo07", "--save", "cubemap=c.exr,face=128", "plasma.png"},
       ".c_d.exr.gyrelle-partial-", 1, 64 << 10},
      // Once the first face's file is begun, its coder's own blocks.
      {"coding a cube face as PNG", {"--set", "Foky=Fo07", "--save", "cubemap=c.png,face=128", "plasma.png"},
       ".c_d.png.gyrelle-partial-", 1},
      {"coding a cube face as TIFF", {"--set", "Foky=Fo07", "--save", "cubemap=c.tif,face=128", "plasma.png"},
       ".c_d.tif.gyrelle-partial-", 1},
      {"coding a cube face as JPEG", {"--set", "Foky=Fo07", "--save", "cubemap=c.jpg,face=128", "plasma.png"},
       ".c_d.jpg.gyrelle-partial-", 1},
      // A face's coder's copy of a 2 MB profile: never a face without it.
      {"copying a cube face's profile as PNG", {"--set", "Foky=Fo07", "--save", "cubemap=c.png,face=128", "icc.png"},
       ".c_d.png.gyrelle-partial-", 1, 1 << 20},
      {"copying a cube face's profile as TIFF", {"--set", "Foky=Fo07", "--save", "cubemap=c.tif,face=128", "icc.png"},
       ".c_d.tif.gyrelle-partial-", 1, 1 << 20},
      // Only the compressor's blocks of 64 KiB: a 120-pixel face's rows and
      // bands are smaller. OpenEXR keeps their refusal to itself.
      {"coding a JPEG export", {"--set", "Foky=Fo07", "--save", "jpeg=j.jpg", "plasma.png"}, ".j.jpg.gyrelle-partial-",
       1},
      {"compressing a cube face as OpenEXR", {"--set", "Foky=Fo07", "--save", "cubemap=c.exr,face=120", "plasma.png"},
       ".c_d.exr.gyrelle-partial-", 1, 64 << 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string& last = c.args.back();
    const std::string& saved = c.args[c.args.size() - 2];
    const bool cubemap = saved.rfind("cubemap=", 0) == 0, jpeg = saved.rfind("jpeg=", 0) == 0;
    // cubemap=c.EXT,face=N: a face of it, and the --save as the stop line names it.
    const size_t from = saved.find('=') + 1;
    const std::string saving = cubemap || jpeg ? saved.substr(from, saved.find(',') - from) : "";
    const std::string output = cubemap ? "c_f" + saving.substr(1) : jpeg ? saving : last;
    const std::string notWritten = cubemap || jpeg ? "--save " + saved.substr(0, from) + (dir_ / saving) +
                                                         " was not written, nothing of it stays"
                                                   : output + " was not written";
    WriteFile(dir_ / output, "earlier");
    bool refused = false;
    const RunResult r = RunRefused(c.args, c.after, c.at, c.from, &refused);
    EXPECT_TRUE(refused) << "nothing was refused: the run never reached the point";
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(Contains(r.err, std::string(kMemoryWords) + "; " + notWritten + "\n")) << r.err;
    EXPECT_FALSE(Contains(r.err, ".gyrelle-")) << r.err;
    // Nothing blames the file or the disk for what memory did.
    EXPECT_FALSE(Contains(r.err, "disk")) << r.err;
    EXPECT_FALSE(Contains(r.err, "could not be written")) << r.err;
    EXPECT_EQ(ReadFile(dir_ / output), "earlier");
    for (const std::string& entry : dir_.Entries())
      EXPECT_EQ(entry.find(".gyrelle-"), std::string::npos) << entry << " is left";
  }
}

// The plug-in's own code for want of memory, as its dialog answers when the
// system refuses it the window's: the same words and status.
TEST_F(RefusedMemory, ThePlugInsOutOfMemoryIsTheRunsMemory) {
  WriteFile(dir_ / "steps.txt", "window xparams\nclick 2\n");
  const std::string out = dir_ / "o.png";
  const std::vector<std::vector<std::string>> runs = {
      {"--system-alloc-budget", "0", in_, out},
      {"--system-alloc-budget", "0", "--dialog-script", dir_ / "steps.txt", in_, out},
  };
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args[2]);
    WriteFile(out, "earlier");
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(Contains(r.err, std::string(kMemoryWords) + "; " + out + " was not written\n")) << r.err;
    EXPECT_EQ(ReadFile(out), "earlier");
  }
}

// Under an address-space limit that holds the program but not the plug-in
// as well (the least at which the program starts, measured here), the run
// fails for its memory, naming the limit, not for a plug-in missing.
TEST_F(RefusedMemory, APlugInTheLimitCannotMapIsTheRunsMemory) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
  // Started, it refuses a misspelt option before it loads the plug-in.
  const auto starts = [&](int64_t kib) { return RunMeasured({"--cnavas"}, "", dir_, kib).status == 2; };
  int64_t low = 1024, high = int64_t(1) << 30;  // KiB: far too little, and more than enough
  ASSERT_FALSE(starts(low));
  ASSERT_TRUE(starts(high));
  while (high - low > 1) {
    const int64_t mid = low + (high - low) / 2;
    (starts(mid) ? high : low) = mid;
  }
  WriteFile(dir_ / "o.png", "earlier");
  const MeasuredRun r = RunMeasured({"-q", in_, dir_ / "o.png"}, "", dir_, high);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_TRUE(Contains(r.err, std::string(kMemoryWords) + " to map the plug-in " + GYRELLE_PLUGIN +
                                  " under its address-space limit (ulimit -v " + std::to_string(high) + "); " +
                                  dir_ / "o.png" + " was not written; to go on, run gyrelle again under a larger "
                                                   "ulimit -v, or none\n"))
      << r.err;
  EXPECT_EQ(ReadFile(dir_ / "o.png"), "earlier");
}

}  // namespace
}  // namespace gyhost_e2e
