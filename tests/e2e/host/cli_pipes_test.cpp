// A run whose log reader leaves goes on: its progress lines, notes and
// errors into a pipe nobody reads any more are dropped, and its status and
// the files it writes are those of the same run logged to a file. What it
// puts on the standard output (the list, --record /dev/stdout) is its
// product: a reader gone before the end is a failed write, exit 4, with the
// files written before it whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

// Into a pipe with no reader: the standard output, the error, both; or
// the standard output closed outright, as `>&-` starts a run.
enum Closed : int { kNone = 0, kOut = 1, kErr = 2, kBoth = 3, kOutShut = 4 };

struct Ended {
  int status = -1;  // the exit status, -1 when a signal ended it
  int signal = 0;
};

// Runs `command` through the shell in `dir`, its standard output and error
// going into a pipe whose reading end is closed before it starts (those
// `closed` names) or into out.txt and err.txt there; with kOutShut, without
// a standard output at all. The run starts with SIGPIPE as a shell gives
// it, whatever the test's own.
Ended RunBesideClosedPipe(const std::string& command, int closed, const ScratchDir& dir) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  close(ends[0]);
  const std::string out = dir / "out.txt", err = dir / "err.txt";
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    const int outFd = (closed & kOut) ? ends[1] : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = (closed & kErr) ? ends[1] : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
    if (closed & kOutShut) close(1);
    execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  int raw = 0;
  if (child < 0 || waitpid(child, &raw, 0) != child) return {};
  Ended e;
  if (WIFEXITED(raw)) e.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) e.signal = WTERMSIG(raw);
  return e;
}

class ClosedPipes : public PluginOnPlasma {
 protected:
  // Each run in a configuration folder of its own: what the dialog accepted
  // in one is not where the next starts.
  std::string Command(const std::string& args) {
    const std::string config = dir_ / ("config" + std::to_string(++runs_));
    return OwnFolders(dir_, config) + "env -u DISPLAY " + Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN) +
           " " + args;
  }
  void Clear(const std::vector<std::string>& files) {
    for (const std::string& f : files) std::remove((dir_ / f).c_str());
  }
  int runs_ = 0;
};

TEST_F(ClosedPipes, AReaderThatLeavesChangesNothingButWhatItWasToRead) {
  WriteFile(dir_ / "steps.txt", "window xparams\nclick 2\n");
  const struct {
    const char* what;
    const char* args;
    int closed;
    int status;  // -1: as the same run with its streams in files
    std::vector<std::string> files;  // written whole, as that run writes them
    const char* says;                // on stderr, when it is a file
  } cases[] = {
      {"progress lines into a closed pipe", "--set Foky=Fo45 plasma.png o.tif", kErr, -1, {"o.tif"}, ""},
      {"both streams into it", "--set Foky=Fo45 plasma.png o.png", kBoth, -1, {"o.png"}, ""},
      {"a note and a save", "--set Foky=Fo45 --save psd=doc.psd plasma.png o.jpg", kErr, -1, {"doc.psd", "o.jpg"},
       ""},
      {"an error", "--set Foky=Fo45 missing.png o.tif", kErr, -1, {}, ""},
      {"a refused setting", "--set foky=mollweide plasma.png o.tif", kErr, -1, {}, ""},
      {"the dialog", "--dialog-script steps.txt --record rec.txt plasma.png o.png", kBoth, -1, {"o.png", "rec.txt"},
       ""},
      {"a run that writes nothing to stdout", "--set Foky=Fo07 plasma.png o.tif", kOut, 0, {"o.tif"}, ""},
      {"the list", "--list", kOut, 4, {}, "cannot write to the standard output: its reader has gone"},
      {"the help", "--help", kOut, 4, {}, "cannot write to the standard output: its reader has gone"},
      {"settings recorded to stdout", "--set Foky=Fo45 --record /dev/stdout plasma.png o.tif", kOut, 4, {"o.tif"},
       "cannot write the settings to the standard output"},
      {"settings and log into one closed pipe", "--set Foky=Fo45 --record /dev/stdout plasma.png o.tif", kBoth, 4,
       {"o.tif"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Clear(c.files);
    const Ended logged = RunBesideClosedPipe(Command("-q " + std::string(c.args)), kNone, dir_);
    ASSERT_EQ(logged.signal, 0);
    std::vector<std::string> reference;
    for (const std::string& f : c.files) {
      reference.push_back(ReadFile(dir_ / f));
      EXPECT_FALSE(reference.back().empty()) << f << " was not written by the logged run";
    }
    Clear(c.files);
    // Aloud, so that every phase writes its progress into the pipe.
    const Ended piped = RunBesideClosedPipe(Command(c.args), c.closed, dir_);
    EXPECT_EQ(piped.signal, 0) << "ended by signal " << piped.signal << " (" << strsignal(piped.signal) << ")";
    EXPECT_EQ(piped.status, c.status >= 0 ? c.status : logged.status);
    for (size_t i = 0; i < c.files.size(); ++i)
      EXPECT_TRUE(ReadFile(dir_ / c.files[i]) == reference[i]) << c.files[i] << " is not what the logged run wrote";
    if (!(c.closed & kErr)) {
      const std::string err = ReadFile(dir_ / "err.txt");
      EXPECT_TRUE(Contains(err, c.says)) << err;
    }
  }
}

// A product for a standard output the run was started without fails as
// one whose reader has gone: exit 4, in the same words but for why, the
// files written before it whole. Said where the error is open, and a run
// that puts nothing there is not touched by its absence.
TEST_F(ClosedPipes, AProductForAClosedStandardOutputFailsAsForAReaderGone) {
  const struct {
    const char* what;
    const char* args;
    int status;
    const char* says;  // on stderr, then why: the reader gone or the stream closed
    std::vector<std::string> files;
  } cases[] = {
      {"the list", "--list", 4, "gyrelle: cannot write to the standard output: ", {}},
      {"the help", "--help", 4, "gyrelle: cannot write to the standard output: ", {}},
      {"a mode's note", "--list gores", 4, "gyrelle: cannot write to the standard output: ", {}},
      {"the version", "--version", 4, "gyrelle: cannot write to the standard output: ", {}},
      {"settings recorded to stdout", "--set Foky=Fo45 --record /dev/stdout plasma.png o.tif", 4,
       "gyrelle: cannot write the settings to the standard output: ", {"o.tif"}},
      {"settings recorded to -", "--set Foky=Fo45 --record - plasma.png o.tif", 4,
       "gyrelle: cannot write the settings to the standard output: ", {"o.tif"}},
      {"a run that writes nothing to stdout", "--set Foky=Fo07 plasma.png o.tif", 0, "gyrelle: wrote o.tif", {"o.tif"}},
  };
  for (const auto& c : cases) {
    for (const int closed : {int(kOut), int(kOutShut)}) {
      SCOPED_TRACE(std::string(c.what) + (closed == kOut ? ", a reader gone" : ", the stream closed"));
      Clear(c.files);
      const Ended e = RunBesideClosedPipe(Command(c.args), closed, dir_);
      EXPECT_EQ(e.signal, 0);
      EXPECT_EQ(e.status, c.status);
      const std::string err = ReadFile(dir_ / "err.txt");
      const std::string why = closed == kOut ? "its reader has gone (the pipe is closed)\n" : "it is closed\n";
      EXPECT_TRUE(Contains(err, c.says + (c.status == 0 ? "" : why))) << err;
      for (const std::string& f : c.files) EXPECT_FALSE(ReadFile(dir_ / f).empty()) << f << " was not written";
    }
  }
}

// A batch whose settings the standard output does not take still writes
// its results, and its summary counts them: what is on the disk is named as
// written, and the file whose settings were lost as failed after it.
TEST_F(ClosedPipes, ABatchCountsTheResultsItLeftWhateverFailedAfter) {
  for (const int closed : {int(kOut), int(kOutShut)}) {
    SCOPED_TRACE(closed == kOut ? "a reader gone" : "the stream closed");
    Clear({"out/plasma.png"});
    const Ended e = RunBesideClosedPipe(Command("--set Foky=Fo45 --record - -o out plasma.png"), closed, dir_);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, 1);
    EXPECT_FALSE(ReadFile(dir_ / "out/plasma.png").empty());
    const std::string err = ReadFile(dir_ / "err.txt");
    EXPECT_TRUE(Contains(err, "gyrelle: wrote out/plasma.png\n")) << err;
    EXPECT_TRUE(Contains(err, "gyrelle: cannot write the settings to the standard output: ")) << err;
    EXPECT_TRUE(Contains(err, "gyrelle: 1 of 1 files written; written, but failed after (see above): plasma.png\n"))
        << err;
    EXPECT_FALSE(Contains(err, "0 of 1")) << err;
  }
}

// "-" is the standard output for --record, as for other tools that write
// text: the settings go there and no file of that name is made; ./- is
// the file.
TEST_F(ClosedPipes, ADashRecordsToTheStandardOutput) {
  auto inFolder = [&](const std::string& args) {
    return RunCommand("cd " + Quote(dir_.path()) + " && " + Command("-q --set Foky=Fo45 " + args), dir_);
  };
  const RunResult file = inFolder("--record rec.txt plasma.png a.png");
  ASSERT_EQ(file.status, 0) << file.err;
  const RunResult dash = inFolder("--record - plasma.png b.png");
  ASSERT_EQ(dash.status, 0) << dash.err;
  EXPECT_EQ(dash.out, ReadFile(dir_ / "rec.txt"));
  EXPECT_TRUE(Contains(dash.out, "Foky enum Foty Fo45\n")) << dash.out;
  EXPECT_FALSE(Exists(dir_ / "-"));
  const RunResult named = inFolder("--record ./- plasma.png c.png");
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out, "");
  EXPECT_EQ(ReadFile(dir_ / "-"), ReadFile(dir_ / "rec.txt"));
}

// A standard output on a full device (/dev/full takes no byte) fails every
// product alike, in the same words, whether the product is larger than the
// stream's buffer or not.
TEST_F(ClosedPipes, EveryProductOnAFullDeviceFailsInTheSameWords) {
  const struct {
    const char* what;
    const char* args;
    const char* says;
  } cases[] = {
      {"the list", "--list", "gyrelle: cannot write to the standard output: "},
      {"the help", "--help", "gyrelle: cannot write to the standard output: "},
      {"the version", "--version", "gyrelle: cannot write to the standard output: "},
      {"a mode's note", "--list gores", "gyrelle: cannot write to the standard output: "},
      {"settings recorded to stdout", "--set Foky=Fo45 --record /dev/stdout plasma.png o.tif",
       "gyrelle: cannot write the settings to the standard output: "},
      {"settings recorded to -", "--set Foky=Fo45 --record - plasma.png o.tif",
       "gyrelle: cannot write the settings to the standard output: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // In braces: the capture's own redirection comes after, for the group.
    const RunResult r = RunCommand("cd " + Quote(dir_.path()) + " && { " + Command(c.args) + " >/dev/full; }", dir_);
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(Contains(r.err, c.says + std::string("its disk is full\n"))) << r.err;
  }
}

// Without an error stream the run's progress, notes and names of files go
// nowhere, and the run is the one it would be with it.
TEST_F(ClosedPipes, WithoutAnErrorStreamWhatIsSaidIsDroppedAndTheRunGoesOn) {
  WriteFile(dir_ / "steps.txt", "window xparams\nclick 2\n");
  const struct {
    const char* what;
    const char* args;
    int status;
    const char* out;  // on the standard output
  } cases[] = {
      {"progress and the names of files", "--set Foky=Fo45 plasma.png o.tif", 0, ""},
      {"a note", "--set Foky=Fo45 --save jpeg=j.jpg plasma.png o.jpg", 0, ""},
      {"the list, on its own stream", "--list", 0, "Fo01"},
      {"an error", "--set Foky=Fo45 missing.png o.tif", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string command = "/bin/sh -c " + Quote(Command(c.args) + " 2>&-");
    const Ended e = RunBesideClosedPipe(command, kNone, dir_);
    EXPECT_EQ(e.signal, 0);
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(ReadFile(dir_ / "err.txt"), "");
    EXPECT_TRUE(Contains(ReadFile(dir_ / "out.txt"), c.out));
  }
}

// A reader that wants a line: `head` takes the first line and goes,
// and the run goes on to write its result.
TEST_F(ClosedPipes, HeadTakingTheFirstBytesLeavesTheRunToFinish) {
  const RunResult r = RunCommand("cd " + Quote(dir_.path()) + " && bash -c " +
                                     Quote(Command("--set Foky=Fo45 plasma.png o.tif") +
                                           " 2>&1 | head -c 30; echo \" ${PIPESTATUS[0]}\""),
                                 dir_);
  EXPECT_EQ(r.out.substr(r.out.size() > 3 ? r.out.size() - 3 : 0), " 0\n") << r.out << r.err;
  EXPECT_TRUE(Exists(dir_ / "o.tif"));
  const RunResult check = RunGyrelle({"--plugin", GYRELLE_PLUGIN, "--set", "Foky=Fo45", in_, dir_ / "ref.tif"}, dir_);
  ASSERT_EQ(check.status, 0) << check.err;
  EXPECT_TRUE(ReadFile(dir_ / "o.tif") == ReadFile(dir_ / "ref.tif"));
}

}  // namespace
}  // namespace gyhost_e2e
