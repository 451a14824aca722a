// A run stopped from outside leaves nothing behind and says it was stopped:
// a closed terminal's SIGHUP in the middle of an export removes the
// export's temporary as Ctrl-C does (the kernel and the shell may each send
// one: the second is caught too), and a stop while a --descriptor pipe is
// waited on is a stop, not a file that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

// The words that start gyrelle quietly with the real plug-in, in the
// shell's folder (its configuration there too), its stops handled by default.
std::string Gyrelle() {
  return std::string(kDefaultStops) + "XDG_CONFIG_HOME=config " + Quote(GYRELLE_EXE) + " -q --plugin " +
         Quote(GYRELLE_PLUGIN);
}

// Every name in `dir`, hidden ones too, but the run's own leftovers of the
// test (its log and configuration folder).
std::vector<std::string> Names(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const std::string& n : dir.Entries())
    if (n != "config" && n != "err.txt" && n != "big.png") names.push_back(n);
  return names;
}

class Stops : public PluginOnPlasma {};

TEST_F(Stops, AHangupDuringAnExportLeavesNoTemporary) {
  // Large enough that each export spends a while on its temporary.
  Convert(Quote(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png") +
              " -resize 4096x2048! -depth 8 " + Quote(dir_ / "big.png"),
          dir_);
  const struct {
    const char* what;
    const char* save;
  } cases[] = {
      {"psd", "psd=doc.psd,size=custom,width=8000,height=4000"},
      {"faces", "faces=faces.psd,size=6000"},
      {"cube map", "cubemap=c.png,face=2048"},
  };
  for (const auto& c : cases) {
    for (const int hangups : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(hangups) + " SIGHUP");
      // The signal goes as soon as a temporary shows, so that it lands while
      // the export is being written however fast the machine is.
      const std::string kill = hangups == 1 ? "kill -HUP $pid" : "kill -HUP $pid; kill -HUP $pid";
      const RunResult r = RunCommand(
          "cd " + Quote(dir_.path()) + " && (" + Gyrelle() + " --set Foky=Fo07 --save " + c.save +
              " big.png out.png 2>err.txt & pid=$!; seen=0; for i in $(seq 4000); do "
              "if ls -A | grep -q -e 'partial-' -e '.gyrelle-'; then seen=1; break; fi; sleep 0.01; done; " +
              kill + "; wait $pid; echo $? $seen)",
          dir_);
      const std::string err = ReadFile(dir_ / "err.txt");
      EXPECT_EQ(r.out.substr(0, 3), "129") << r.out << err;
      EXPECT_EQ(r.out.substr(4, 1), "1") << "the signal did not land during the export";
      EXPECT_TRUE(Contains(err, "cancelled; out.png was not written")) << err;
      EXPECT_EQ(Names(dir_), std::vector<std::string>({"plasma.png"})) << "a temporary or a partial file stayed";
    }
  }
}

// However many signals come and however fast, a run stopped while an
// export or the result is being written leaves no temporary and says
// "cancelled" once, with the status of the first signal: the second ends it
// at once, but only after its temporaries are gone. The signals come while
// a document streams into its temporary, or while a whole temporary waits
// to be put in place (held there by the writers' test hook, so that the
// moment is met on any machine).
TEST_F(Stops, RepeatedSignalsLeaveNothingAndSayCancelledOnce) {
  Convert(Quote(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png") +
              " -resize 4096x2048! -depth 8 " + Quote(dir_ / "big.png"),
          dir_);
  const struct {
    const char* what;
    const char* args;
    bool streams;      // long enough in its temporary to be met while writing
    const char* save;  // the --save the line names, with its file's name
  } kinds[] = {
      {"psd", "--set Foky=Fo07 --save psd=doc.psd,size=custom,width=8000,height=4000 big.png out.png", true,
       "psd=doc.psd"},
      {"faces", "--set Foky=Fq17 --save faces=f.psd,size=256 big.png out.png", true, "faces=f.psd"},
      {"cube map", "--set Foky=Fo07 --save cubemap=c.psd,face=2048 big.png out.png", true, "cubemap=c.psd"},
      {"polymap", "--set Foky=Fo07 --save polymap=m.tif,size=1000 big.png out.png", false, "polymap=m.tif"},
      {"obj", "--set Foky=Fo07 --save obj=m.obj,size=1000 big.png out.png", false, "obj=m.obj"},
      {"the result", "--set Foky=Fo07 big.png out.tif", false, nullptr},
  };
  const struct {
    const char* signals;  // sent in this order, `gap` seconds apart
    const char* gap;
    bool held;            // while a whole temporary waits, else while one streams
    int status;
  } stops[] = {
      {"INT INT", "0.02", true, 130},
      {"TERM TERM TERM", "0.05", true, 143},
      {"HUP INT", "0.1", true, 129},
      {"INT INT", "0.05", false, 130},
      {"TERM TERM TERM", "0.02", false, 143},
      {"INT TERM INT", "0.1", false, 130},
  };
  const std::string temporary = "\\( -name '*partial-*' -o -name '*.gyrelle-*' \\)";
  for (const auto& k : kinds) {
    for (const auto& s : stops) {
      if (!s.held && !k.streams) continue;
      SCOPED_TRACE(std::string(k.what) + ": " + s.signals + (s.held ? ", a whole temporary held" : ", streaming"));
      // The first signal must find the run alive: "landed" says it did.
      std::string kills;
      bool first = true;
      for (const char* c = s.signals; *c;) {
        const char* end = std::strchr(c, ' ');
        const std::string sig = end ? std::string(c, size_t(end - c)) : std::string(c);
        kills += first ? "kill -" + sig + " $pid 2>/dev/null && landed=1; sleep " + s.gap + "; "
                       : "kill -" + sig + " $pid 2>/dev/null; sleep " + s.gap + "; ";
        first = false;
        c = end ? end + 1 : c + sig.size();
      }
      // While streaming: once the temporary holds a few megabytes.
      const std::string size = s.held ? "" : " -size +3M";
      const RunResult r = RunCommand(
          "cd " + Quote(dir_.path()) + " && (" + (s.held ? "GYRELLE_TEST_HOLD_BEFORE_PLACE=2 " : "") + Gyrelle() +
              " " + k.args + " 2>err.txt & pid=$!; landed=0; for i in $(seq 6000); do "
              "[ -n \"$(find . -maxdepth 1 " + temporary + size + ")\" ] && break; sleep 0.01; done; " + kills +
              "wait $pid; echo $? $landed)",
          dir_);
      const std::string err = ReadFile(dir_ / "err.txt");
      EXPECT_EQ(std::atoi(r.out.c_str()), s.status) << r.out << err;
      EXPECT_EQ(r.out.substr(r.out.find(' ') + 1, 1), "1") << "the run ended before the signals";
      size_t lines = 0;
      for (size_t at = err.find("cancelled"); at != std::string::npos; at = err.find("cancelled", at + 1)) ++lines;
      EXPECT_EQ(lines, 1u) << err;
      // The line names the export it ended, and that nothing of it stays.
      const std::string save = k.save ? std::string(k.save) : "";
      const std::string output = k.save ? "out.png" : "out.tif";
      const std::string said =
          "gyrelle: cancelled; " + output + " was not written" +
          (k.save ? "; --save " + save.substr(0, save.find('=') + 1) + (dir_ / save.substr(save.find('=') + 1)) +
                        " was not written either, nothing of it stays"
                  : "") +
          "\n";
      EXPECT_TRUE(Contains(err, said)) << err;
      EXPECT_EQ(Names(dir_), std::vector<std::string>({"plasma.png"})) << "a temporary or a partial file stayed";
      for (const std::string& n : Names(dir_))
        if (n != "plasma.png") std::remove((dir_ / n).c_str());
    }
  }
}

// The cancelled line names every --save the stop left unwritten, the one
// it ended first, and not one whose files were all in place before it; the
// same line when a second signal ends the run at once. The stop comes while
// the cube map's faces wait whole to be put in place (held there by the
// writers' test hook, so that the moment is met on any machine).
TEST_F(Stops, TheCancelledLineNamesTheSavesItLeftUnwritten) {
  const struct {
    const char* args;
    const char* said;  // with D for the folder
  } cases[] = {
      {"--set Foky=Fo07 --save settings=s.q2q --save cubemap=c.png,face=64 --save obj=m.obj,size=64 plasma.png "
       "out.png",
       "gyrelle: cancelled; out.png was not written; --save cubemap=D/c.png and --save obj=D/m.obj were not "
       "written either, nothing of them stays\n"},
      {"--save settings=s.q2q --save cubemap=c.png,face=64 plasma.png",
       "gyrelle: cancelled; --save cubemap=D/c.png was not written, nothing of it stays\n"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& signals : {std::vector<std::string>{"INT"}, {"TERM", "TERM"}}) {
      SCOPED_TRACE(std::string(c.args) + ", " + std::to_string(signals.size()) + " SIG" + signals[0]);
      std::string kills;
      for (const std::string& sig : signals) kills += "kill -" + sig + " $pid; sleep 0.05; ";
      const RunResult r = RunCommand(
          "cd " + Quote(dir_.path()) + " && (GYRELLE_TEST_HOLD_BEFORE_PLACE=2 " + Gyrelle() + " " + c.args +
              " 2>err.txt & pid=$!; for i in $(seq 6000); do "
              "[ -n \"$(find . -maxdepth 1 -name '.c_*partial-*')\" ] && break; sleep 0.01; done; " +
              kills + "wait $pid; echo $?)",
          dir_);
      const std::string err = ReadFile(dir_ / "err.txt");
      EXPECT_EQ(std::atoi(r.out.c_str()), signals[0] == "INT" ? 130 : 143) << err;
      std::string said = c.said;
      for (size_t at = said.find("D/"); at != std::string::npos; at = said.find("D/", at))
        said.replace(at, 1, dir_.path()), at += dir_.path().size();
      EXPECT_EQ(err, said);
      EXPECT_EQ(ReadFile(dir_ / "s.q2q").empty(), false) << "the settings written before the stop";
      EXPECT_EQ(Names(dir_), std::vector<std::string>({"plasma.png", "s.q2q"})) << "a file of the set stayed";
      std::remove((dir_ / "s.q2q").c_str());
    }
  }
}

TEST_F(Stops, AStopWhileADescriptorPipeIsReadIsAStop) {
  ASSERT_EQ(mkfifo((dir_ / "settings").c_str(), 0600), 0);
  const struct {
    const char* signal;
    int status;
    bool writer;  // someone holds the pipe open and writes nothing
  } cases[] = {{"INT", 130, false}, {"TERM", 143, false}, {"INT", 130, true}, {"TERM", 143, true}, {"HUP", 129, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + (c.writer ? " while reading" : " while opening"));
    const std::string writer = c.writer ? "(timeout 20 sleep 10 > settings &) && " : "";
    const RunResult r = RunCommand("cd " + Quote(dir_.path()) + " && " + writer + "(" + Gyrelle() +
                                       " --descriptor settings plasma.png out.png 2>err.txt & pid=$!; sleep 0.5; "
                                       "kill -" + c.signal + " $pid; wait $pid; echo $?)",
                                   dir_);
    const std::string err = ReadFile(dir_ / "err.txt");
    EXPECT_EQ(std::atoi(r.out.c_str()), c.status) << err;
    EXPECT_TRUE(Contains(err, "cancelled")) << err;
    EXPECT_FALSE(Contains(err, "cannot")) << err;
    EXPECT_FALSE(Exists(dir_ / "out.png"));
  }
}

}  // namespace
}  // namespace gyhost_e2e
