// gyrelle's own behaviour around the plug-in: errors and exit codes, the
// output file left alone on failure, fault injection, the descriptor record
// and replay, and several invocations in one process.
#include <gtest/gtest.h>

#include "e2e_run.h"

namespace gyhost_e2e {
namespace {

// Seven by five RGB image whose red rises with x and green with y, written as 8-bit truecolour
// PNG; the trailing space lets a quoted file name be appended directly.
constexpr const char* kMakeInput =
    "-size 7x5 xc: -channel R -fx 'i/w' -channel G -fx 'j/h' +channel -depth 8 -define png:color-type=2 ";

// Each test gets its own scratch folder and a freshly made in.png, so no test sees another's
// files.
class HostRun : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_ / "in.png";
    // Convert asserts success, so a missing or failing ImageMagick stops the test here rather than
    // in a later comparison.
    Convert(std::string(kMakeInput) + Quote(in_), dir_);
  }
  // The negated input, as the reference every successful run is held to.
  std::vector<uint32_t> Negated() {
    // All three channels are negated at 8 bits, so a sample of 51 must come back as 204.
    std::vector<uint32_t> v = Samples(in_, "rgb", 8, dir_);
    for (uint32_t& s : v) s = 255 - s;
    return v;
  }
  ScratchDir dir_;
  std::string in_;
};

TEST_F(HostRun, InputsThatAreNotImagesAreReported) {
  const std::string text = dir_ / "notes.png";
  WriteFile(text, "these are not pixels\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 3 marks an input that cannot be read, 2 a command line gyrelle cannot act on, and 5 a
  // plug-in that cannot be loaded, whether the file is absent or not a library.
  const Case cases[] = {
      {{text, dir_ / "o.png"}, 3, "not a PNG, JPEG, TIFF or OpenEXR image"},
      {{dir_ / "missing.png", dir_ / "o.png"}, 3, "there is no such file"},
      {{in_, dir_ / "o.bmp"}, 2, "cannot tell the output format"},
      {{in_}, 2, "an input and an output file are needed"},
      {{"--plugin", dir_ / "nothing.so", in_, dir_ / "o.png"}, 5, "cannot load the plug-in"},
      {{"--plugin", text, in_, dir_ / "o.png"}, 5, "cannot load the plug-in"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunGyrelle(c.args, dir_);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, c.message)) << r.err;
    // Only o.png is checked, after every case.
    EXPECT_FALSE(Exists(dir_ / "o.png"));
  }
}

TEST_F(HostRun, AbortLeavesTheOutputAbsentOrUnchanged) {
  const std::string out = dir_ / "out.png";
  // A cancelled run exits with 1 and must not create the output when none existed.
  RunResult r = RunGyrelle({"--abort-after", "2", in_, out}, dir_);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "cancelled; ")) << r.err;
  EXPECT_FALSE(Exists(out));

  // With a file already in place, a cancelled run must leave its bytes as they were.
  WriteFile(out, "an earlier result");
  r = RunGyrelle({"--abort-after", "0", in_, out}, dir_);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(ReadFile(out), "an earlier result");
  // No temporary file is left behind either.
  for (const std::string& name : dir_.Entries()) EXPECT_TRUE(name == "in.png" || name == "out.png") << name;

  // A run that succeeds replaces the earlier file.
  r = RunGyrelle({in_, out}, dir_);
  // ASSERT rather than EXPECT, since comparing samples needs a written file.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Samples(out, "rgb", 8, dir_), Negated());
}

// A real Ctrl-C: gyrelle's handler turns it into abortProc's answer.
TEST_F(HostRun, CtrlCCancelsThroughAbortProc) {
  const std::string out = dir_ / "out.png";
  WriteFile(out, "an earlier result");
  // Run once with two threads and once without advanceState, where the plug-in is driven row by
  // row through continue calls instead.
  for (const char* extra : {"--threads=2", "--no-advance-state"}) {
    const RunResult r = RunGyrelle({extra, "--set", "Intr=2", in_, out}, dir_);
    // 130 is 128 plus SIGINT's 2; RunCommand turns a death by signal into -1, so this status means
    // gyrelle exited by itself after cancelling.
    EXPECT_EQ(r.status, 130) << extra << "\n" << r.err;
    EXPECT_TRUE(Contains(r.err, "cancelled; ")) << extra << "\n" << r.err;
    EXPECT_FALSE(Contains(r.err, "selector")) << extra << "\n" << r.err;
    EXPECT_EQ(ReadFile(out), "an earlier result") << extra;
  }
}

// Every string in stderrHas must appear; stdoutHas is checked only when set, and a set value also
// means no image is expected.
struct FaultCase {
  std::vector<std::string> args;
  int status;
  std::vector<const char*> stderrHas;
  const char* stdoutHas;
};

TEST_F(HostRun, FaultsReachThePlugIn) {
  // The memory report lists allocated, freed, outstanding and refused buffers; the suite version
  // and count cases expect no buffer allocated yet still expect a correct negation.
  const FaultCase cases[] = {
      {{"--multichannel"}, 1, {"the filter refused the image", "rectangles at the end: empty"}, nullptr},
      {{"--refuse-buffers"}, 0, {"0 allocated, 0 freed, 0 outstanding, 1 refused"}, nullptr},
      {{"--refuse-buffer-lock"}, 0, {"1 allocated, 1 freed, 0 outstanding, 0 refused, 1 never locked"}, nullptr},
      {{"--buffer-suite-version", "3"}, 0, {"0 allocated"}, nullptr},
      {{"--buffer-suite-count", "4"}, 0, {"0 allocated"}, nullptr},
      {{"--handle-suite-version", "2"}, 0, {"host handles: 0 created"}, nullptr},
      {{"--handle-suite-count", "7"}, 0, {"host handles: 0 created"}, nullptr},
      {{},
       0,
       {"1 allocated, 1 freed, 0 outstanding", "host handles: 1 created, 0 disposed", "at the end: empty"},
       nullptr},
      // The data handle takes the one system allocation allowed; the scratch row finds none.
      {{"--refuse-buffers", "--system-alloc-budget", "1"},
       3,
       {"out of memory: the system refused memory the run needed; "},
       nullptr},
      {{"--system-alloc-budget", "0"}, 3, {"out of memory: the system refused memory the run needed; "}, nullptr},
      {{"--no-advance-state", "--no-display-pixels"}, 0, {"0 outstanding"}, nullptr},
      {{"--host-sig", "8BIM", "--threads", "1"}, 0, {}, nullptr},
      {{"--invocations", "3"}, 0, {"3 allocated, 3 freed, 0 outstanding"}, nullptr},
      {{"--selector", "6"}, 1, {}, "selector 6 (unknown): result -30100 bad selector; data word set"},
      {{"--selector", "0"},
       0,
       {},
       "selector 0 (about): no result written; data word unchanged; parameters handle unchanged"},
  };
  for (const FaultCase& c : cases) {
    const std::string out = dir_ / "out.png";
    std::vector<std::string> args = c.args;
    // The case's own options come first, then the report flag, input and output.
    args.insert(args.end(), {"--memory-report", in_, out});
    const RunResult r = RunGyrelle(args, dir_);
    // The first option names the case in failure messages.
    const std::string label = c.args.empty() ? "(no fault)" : c.args[0];
    EXPECT_EQ(r.status, c.status) << label << "\n" << r.err;
    for (const char* part : c.stderrHas) EXPECT_TRUE(Contains(r.err, part)) << label << "\n" << r.err;
    if (c.stdoutHas) {
      EXPECT_TRUE(Contains(r.out, c.stdoutHas)) << label << "\n" << r.out;
    }
    EXPECT_FALSE(Contains(r.err, "warning")) << label << "\n" << r.err;
    // The selector cases print their result on stdout and write no image, so even "--selector 0"
    // with status 0 takes the branch that expects no output.
    if (c.status == 0 && !c.stdoutHas) {
      EXPECT_EQ(Samples(out, "rgb", 8, dir_), Negated()) << label;
    } else {
      EXPECT_FALSE(Exists(out)) << label;
    }
    // Removing the output keeps the next case's Exists check from seeing this case's file.
    std::remove(out.c_str());
  }
}

TEST_F(HostRun, DescriptorIsRecordedAndReplayed) {
  const std::string out = dir_ / "out.png";
  const std::string record = dir_ / "settings.txt";
  RunResult r = RunGyrelle({"--record", record, in_, out}, dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  // A record is a header line, then one "name type value" line per descriptor key.
  EXPECT_EQ(ReadFile(record),
            "gyrelle-descriptor 1\n"
            "Vers integer 1\n"
            "Pass boolean false\n"
            "Rows integer 5\n"
            "Gain float 1\n"
            "Mode enum NGty NG01\n");

  // Replaying the record negates as before; 'Pass' given by --set on top copies.
  struct Case {
    std::vector<std::string> args;
    bool negated;
  };
  // Pass true makes the plug-in copy instead of negate: "1" and "true" give a copy, "0.0" negates,
  // and a --set after --descriptor overrides the recorded false.
  const Case cases[] = {
      {{"--descriptor", record}, true},
      {{"--set", "Pass=1"}, false},  // an integer read with the boolean getter
      {{"--set", "Pass=true"}, false},
      {{"--set", "Pass=0.0"}, true},
      {{"--descriptor", record, "--set", "Pass=true"}, false},
      {{"--set", "Pass=Fo45"}, true},  // no boolean in an enumeration: the plug-in keeps its default
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {in_, out});
    r = RunGyrelle(args, dir_);
    // Every case has at least two arguments, so c.args[1] is always a valid label.
    ASSERT_EQ(r.status, 0) << c.args[1] << "\n" << r.err;
    EXPECT_EQ(Samples(out, "rgb", 8, dir_), c.negated ? Negated() : Samples(in_, "rgb", 8, dir_)) << c.args[1];
  }

  WriteFile(record, "Pass boolean true\n");
  r = RunGyrelle({"--descriptor", record, in_, out}, dir_);
  EXPECT_EQ(r.status, 3);  // a damaged file to read
  EXPECT_TRUE(Contains(r.err, "line 1: expected \"gyrelle-descriptor 1\"")) << r.err;
}

}  // namespace
}  // namespace gyhost_e2e
