// One exit status per kind of failure, whichever option names the file: a
// file to read that cannot be read is 3 for INPUT, --descriptor, --load and
// --dialog-script alike; a file to write that is never replaced is 2 for
// OUTPUT, --record and --save alike; a folder that cannot be written to is 4
// for all three; a file to read that is damaged is 3 as well, and so is a
// run that has not the memory it needs, found before its work or by an
// allocation refused during it. --help and README list the same statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "measured_run.h"
#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

class Statuses : public PluginOnPlasma {
 protected:
  // Files the cases name: a settings file and a script that can be read,
  // a folder, a pipe, a write-protected file.
  void SetUp() override {
    PluginOnPlasma::SetUp();
    ASSERT_EQ(Run({"--set", "Foky=Fo45", "--record", dir_ / "good.txt", "--save", "settings=" + (dir_ / "good.q2q"),
                   in_, dir_ / "first.png"})
                  .status,
              0);
    WriteFile(dir_ / "steps.txt", "window xparams\nclick 2\n");
    // Each under a name of the kind the option writes.
    for (const char* name : {"folder.png", "folder.q2q"}) std::filesystem::create_directory(dir_ / name);
    for (const char* name : {"pipe.png", "pipe.psd", "pipe.q2q"}) ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0600), 0);
    for (const char* name : {"locked.png", "locked.jpg"}) {
      WriteFile(dir_ / name, "kept");
      ASSERT_EQ(chmod((dir_ / name).c_str(), 0444), 0);
    }
  }
};

// `$` in an argument is the scratch folder.
std::vector<std::string> InDir(const std::vector<std::string>& args, const ScratchDir& dir) {
  std::vector<std::string> out;
  for (std::string a : args) {
    for (size_t at; (at = a.find('$')) != std::string::npos;) a.replace(at, 1, dir.path());
    out.push_back(a);
  }
  return out;
}

TEST_F(Statuses, EachKindOfFailureHasOneStatusForEveryOption) {
  const struct {
    const char* kind;
    std::vector<std::string> args;  // before INPUT OUTPUT, unless they name them
    int status;
    const char* says;
  } cases[] = {
      // A file to read that is missing or a folder.
      {"INPUT missing", {"$/none.png", "$/o.png"}, 3, "cannot read $/none.png"},
      {"INPUT a folder", {"$/folder.png", "$/o.png"}, 3, "is a folder"},
      {"--descriptor missing", {"--descriptor", "$/none.txt"}, 3, "cannot read the settings of --descriptor"},
      {"--descriptor a folder", {"--descriptor", "$/folder.png"}, 3, "it is a folder"},
      {"--load missing", {"--load", "$/none.q2q"}, 3, "cannot read the settings file of --load"},
      {"--load a folder", {"--load", "$/folder.png"}, 3, "it is a folder"},
      {"--dialog-script missing", {"--dialog-script", "$/none.txt"}, 3, "cannot read the dialog script"},
      {"--dialog-script a folder", {"--dialog-script=$/folder.png"}, 3, "it is a folder"},
      // A file to read that is damaged: what can be read of it is no file
      // of its kind.
      {"--load damaged", {"--load", "$/damaged.q2q"}, 3, "cannot read the settings file \"$/damaged.q2q\""},
      {"--descriptor damaged", {"--descriptor", "$/damaged.txt"}, 3, "line 1: expected \"gyrelle-descriptor 1\""},
      {"--descriptor with a damaged line", {"--descriptor", "$/cut.txt"}, 3, "line 3: cannot read \"Foky enum\""},
      // A file to write that is never replaced.
      {"OUTPUT a pipe", {"@", "$/pipe.png"}, 2, "is a pipe (FIFO)"},
      {"--record a pipe", {"--record", "$/pipe.png"}, 2, "is a pipe (FIFO)"},
      {"--save psd a pipe", {"--save", "psd=$/pipe.psd"}, 2, "is a device or a pipe"},
      {"--save settings a pipe", {"--save", "settings=$/pipe.q2q"}, 2, "is a device or a pipe"},
      {"OUTPUT a folder", {"@", "$/folder.png"}, 2, "is a folder"},
      {"--record a folder", {"--record", "$/folder.png"}, 2, "is a folder"},
      {"--save a folder", {"--save", "settings=$/folder.q2q"}, 2, "is a folder"},
      {"OUTPUT write-protected", {"@", "$/locked.png"}, 2, "is write-protected"},
      {"--record write-protected", {"--record", "$/locked.png"}, 2, "is write-protected"},
      {"--save write-protected", {"--save", "jpeg=$/locked.jpg"}, 2, "is write-protected"},
      // A file to write whose folder is missing.
      {"OUTPUT in a missing folder", {"@", "$/no/o.png"}, 4, "cannot write the output: the folder $/no does not exist"},
      {"--record in a missing folder", {"--record", "$/no/r.txt"}, 4,
       "cannot write the record $/no/r.txt: the folder $/no does not exist"},
      {"--save in a missing folder", {"--save", "psd=$/no/d.psd"}, 4, "the folder $/no does not exist"},
      {"--save cubemap in a missing folder", {"--save", "cubemap=$/no/c.png"}, 4, "the folder $/no does not exist"},
      // A bad setting, a bad command line, no plug-in, and what works.
      {"--set unknown code", {"--set", "Foky=Fo4S"}, 2, "did you mean Fo45?"},
      {"--descriptor with an unknown key", {"--descriptor", "$/bad.txt"}, 2, "unknown setting key"},
      {"unknown option", {"--cnavas", "9x9"}, 2, "did you mean --canvas?"},
      {"--plugin missing", {"--plugin", "$/none.so"}, 5, "cannot load the plug-in"},
      {"--descriptor that can be read", {"--descriptor", "$/good.txt"}, 0, ""},
      {"--load that can be read", {"--load", "$/good.q2q"}, 0, ""},
      {"--dialog-script that can be read", {"--dialog-script", "$/steps.txt"}, 0, ""},
  };
  WriteFile(dir_ / "bad.txt", "gyrelle-descriptor 1\nFoxy enum Foty Fo45\n");
  WriteFile(dir_ / "damaged.q2q", ReadFile(dir_ / "good.q2q").substr(0, 100));
  WriteFile(dir_ / "damaged.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  WriteFile(dir_ / "cut.txt", ReadFile(dir_ / "good.txt").substr(0, 21) + "Vers integer 47\nFoky enum");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<std::string> args = InDir(c.args, dir_);
    // "@" stands for INPUT where OUTPUT comes next; a case naming neither
    // gets both.
    if (!args.empty() && args[0] == "@") {
      args[0] = in_;
    } else if (c.args[0][0] == '-') {
      args.push_back(in_);
      args.push_back(dir_ / "o.png");
    }
    std::filesystem::remove(dir_ / "o.png");
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string says = c.says;
    for (size_t at; (at = says.find('$')) != std::string::npos;) says.replace(at, 1, dir_.path());
    EXPECT_TRUE(Contains(r.err, says)) << r.err;
    if (c.status != 0) {
      EXPECT_FALSE(Exists(dir_ / "o.png")) << "written though the run failed";
    }
  }
  EXPECT_EQ(ReadFile(dir_ / "locked.jpg"), "kept");
  EXPECT_FALSE(Exists(dir_ / "no"));
}

// A target the rule refuses is one refusal wherever it is found: already
// there before the work, or put there while the run worked and found at
// the last look before its file goes in place (the writers' test hook
// makes it so). Every writer the rule covers exits 2 either way, naming it;
// a batch goes on past it and ends with exit 1 either way, as for any file
// that failed.
TEST_F(Statuses, ARefusedTargetHasOneStatusWheneverItIsFound) {
  WriteFile(dir_ / "shot.txt", "window xparams\nscreenshot shot.png\nclick 2\n");
  const struct {
    const char* what;
    std::string target;  // in the scratch folder
    std::vector<std::string> args;
    int status;
  } writers[] = {
      {"OUTPUT", "out.png", {in_, "out.png"}, 2},
      {"--record", "r.txt", {"--record", "r.txt", in_, "out.png"}, 2},
      {"--save psd", "doc.psd", {"--save", "psd=doc.psd,size=custom,width=64,height=32", in_}, 2},
      {"a model's texture", "m.jpg", {"--set", "Foky=Fo07", "--save", "obj=m.obj,size=64", in_}, 2},
      {"a cube face", "c_r.png", {"--save", "cubemap=c.png,face=32", in_}, 2},
      {"a gallery picture", "web_images/code 3.jpg", {"--save", "modes-gallery=g.html", in_}, 2},
      {"a dialog-script screenshot", "shot.png", {"--dialog-script", "shot.txt", in_, "out.png"}, 2},
      {"a batch's output", "o/plasma.png", {"-o", "o", in_}, 1},
  };
  const struct {
    const char* kind;
    const char* make;  // before the work
    const char* says;
  } kinds[] = {{"fifo", "mkfifo @", "pipe"}, {"readonly", "echo old > @ && chmod 0444 @", "write-protected"},
               {"folder", "mkdir @", "is a folder"}};
  size_t turn = 0;
  for (const auto& w : writers) {
    const auto& k = kinds[turn++ % 3];
    for (const bool before : {true, false}) {
      SCOPED_TRACE(std::string(w.what) + ", " + k.kind + (before ? " before the work" : " at its last look"));
      RunCommand("cd " + Quote(dir_.path()) + " && mkdir -p o web_images", dir_);
      const std::string target = dir_ / w.target;
      std::string make;
      for (const char* c = k.make; *c; ++c) make += *c == '@' ? Quote(target) : std::string(1, *c);
      if (before) RunCommand(make, dir_);
      std::string command = "cd " + Quote(dir_.path()) + " && " +
                            (before ? "" : "GYRELLE_TEST_SWAP_TARGET=" + std::string(k.kind) + ":" + Quote(target) + " ") +
                            OwnFolders(dir_) + Quote(GYRELLE_EXE) + " -q --plugin " + Quote(GYRELLE_PLUGIN);
      for (const std::string& a : w.args) command += " " + Quote(a);
      const RunResult r = RunCommand(command, dir_);
      EXPECT_EQ(r.status, w.status) << r.err;
      EXPECT_TRUE(Contains(r.err, w.target.substr(w.target.rfind('/') + 1))) << r.err;
      EXPECT_TRUE(Contains(r.err, k.says)) << r.err;
      RunCommand("cd " + Quote(dir_.path()) + " && chmod -R u+w . && rm -rf o web_images out.png r.txt doc.psd m.* c_* "
                 "g.html shot.png",
                 dir_);
    }
  }
}

// The statuses the table above checks are the ones --help and README list.
TEST_F(Statuses, HelpAndReadmeListTheStatuses) {
  const RunResult help = Run({"--help"});
  ASSERT_EQ(help.status, 0);
  const std::string readme = ReadFile(std::string(GYRELLE_SOURCE_DIR) + "/README.md");
  for (const char* line : {"  0    done", "  1    the filter or a --save failed (the message says why), the dialog",
                           "  2    a bad command line or setting, or a file to write that is never",
                           "  3    a file to read cannot be read (INPUT, --descriptor, --load,",
                           "       --dialog-script) or is damaged, or the run has not the memory it",
                           "       needs, whatever asks for it (the input, --canvas, a --save's",
                           "  4    a file to write cannot be written (OUTPUT, --record, --save)",
                           "  5    the plug-in cannot be loaded", "  129, 130, 143"}) {
    EXPECT_TRUE(Contains(help.out, line)) << line << "\n" << help.out;
    EXPECT_TRUE(Contains(readme, line)) << line << " is not in README's table";
  }
}

// A run that finds too late that it has not the memory (an allocation the
// system refuses, on the main thread or on a coder's) ends as one refused
// by its plan does: the memory status, in words, and nothing left of it, no
// temporary either. The XMP packets are large enough that the address
// space can hold the run only just or not at all; a run that fits writes
// its result.
TEST_F(Statuses, AnAllocationRefusedEndsTheRunWithTheMemoryStatus) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
  WritePng(dir_ / "xmp10.png", 400, 200, 8, true, size_t(10) << 20);
  WritePng(dir_ / "xmp100.png", 400, 200, 8, true, size_t(100) << 20);
  const struct {
    const char* input;
    const char* output;
    const char* threads;
    int64_t kib;
  } cases[] = {
      {"xmp100.png", "o.png", "1", 300000},
      {"xmp100.png", "o.tif", "1", 300000},
      {"xmp100.png", "o.png", "8", 350000},
      {"xmp10.png", "o.png", "8", 120000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " to " + c.output + " on " + c.threads + " threads under ulimit -v " +
                 std::to_string(c.kib));
    const MeasuredRun r =
        RunMeasured({"-q", "--threads", c.threads, dir_ / c.input, dir_ / c.output}, "", dir_, c.kib);
    if (r.status == 0) {
      EXPECT_TRUE(Exists(dir_ / c.output));
    } else {
      EXPECT_EQ(r.status, 3) << r.err;
      EXPECT_TRUE(Contains(r.err, "memory")) << r.err;
      EXPECT_FALSE(Exists(dir_ / c.output));
    }
    for (const std::string& n : dir_.Entries())
      EXPECT_TRUE(n.find("gyrelle-") == std::string::npos && n.find("partial-") == std::string::npos)
          << n << " stayed";
    std::remove((dir_ / c.output).c_str());
  }
}

// A run that cannot load its plug-in says so before it reads anything: an
// input that would keep it waiting (a pipe no one writes) is never opened.
TEST_F(Statuses, AMissingPlugInIsFoundBeforeTheInputIsRead) {
  const RunResult r =
      RunCommand("timeout 20 " + Quote(GYRELLE_EXE) + " -q --plugin " + Quote(dir_ / "none.so") + " " +
                     Quote(dir_ / "pipe.png") + " " + Quote(dir_ / "o.png"),
                 dir_);
  EXPECT_EQ(r.status, 5) << r.err;
  EXPECT_TRUE(Contains(r.err, "cannot load the plug-in")) << r.err;
}

}  // namespace
}  // namespace gyhost_e2e
