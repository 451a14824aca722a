// Every file a run writes keeps the rule to its end: what is at the target
// just before the rename (a pipe, or a write-protected file another program
// put there while the run worked) is left as it is, the run says so in the
// words it uses for OUTPUT and exits 2, as for the same target found before
// the work, and no temporary stays. The swap is
// made at that last moment by the writers' test hook, so that each case
// lands where it must on any machine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

bool IsFifo(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in `folder` a writer's temporary would have.
std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  const RunResult r = RunCommand("ls -A " + Quote(folder) + " 2>/dev/null | grep -e '.partial-' -e '.gyrelle-'",
                                 ScratchDir());
  if (!r.out.empty()) found.push_back(r.out);
  return found;
}

class Writers : public PluginOnPlasma {
 protected:
  // With `when`, the swap is made just as the file for that path goes in
  // place with its set.
  RunResult RunSwapping(const std::string& kind, const std::string& target, const std::string& args,
                        const std::string& when = "") {
    return RunCommand("cd " + Quote(dir_.path()) + " && GYRELLE_TEST_SWAP_" + (when.empty() ? "TARGET" : "LANDING") +
                          "=" + kind + ":" + Quote(target) +
                          (when.empty() ? "" : " GYRELLE_TEST_SWAP_WHEN=" + Quote(when)) +
                          " XDG_CONFIG_HOME=config XDG_CACHE_HOME=" + Quote(dir_ / "cache") + " " + Quote(GYRELLE_EXE) + " -q --plugin " +
                          Quote(GYRELLE_PLUGIN) + " " + args,
                      dir_);
  }
};

TEST_F(Writers, ATargetSwappedDuringTheWorkIsLeftAsItIs) {
  WriteFile(dir_ / "shot.txt", "window xparams\nscreenshot shot.png\nclick 2\n");
  const struct {
    const char* what;
    const char* args;
    const char* swapped;                    // the target that changes under the run
    std::vector<const char*> alsoNotThere;  // the rest of its set
  } cases[] = {
      {"OUTPUT", "plasma.png out.png", "out.png", {}},
      {"psd", "--save psd=doc.psd,size=custom,width=64,height=32 plasma.png", "doc.psd", {}},
      {"polymap psd", "--set Foky=Fo07 --save polymap=m.psd,size=32 plasma.png", "m.psd", {}},
      {"polymap png", "--set Foky=Fo07 --save polymap=m.png,size=32 plasma.png", "m.png", {}},
      {"polymap tif", "--set Foky=Fo07 --save polymap=m.tif,size=32 plasma.png", "m.tif", {}},
      {"polymap jpg", "--set Foky=Fo07 --save polymap=m.jpg,size=32 plasma.png", "m.jpg", {}},
      {"polymap exr", "--set Foky=Fo07 --save polymap=m.exr,size=32 plasma.png", "m.exr", {}},
      {"cube face", "--save cubemap=c.png,face=32 plasma.png", "c_r.png",
       {"c_d.png", "c_u.png", "c_l.png", "c_b.png", "c_f.png"}},
      {"faces", "--set Foky=Fo07 --save faces=f.psd,size=64 plasma.png", "f.psd", {}},
      {"obj", "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png", "m.obj", {"m.mtl", "m.stl", "m.jpg"}},
      {"mtl", "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png", "m.mtl", {"m.obj", "m.stl", "m.jpg"}},
      {"stl", "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png", "m.stl", {"m.obj", "m.mtl", "m.jpg"}},
      {"texture", "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png", "m.jpg", {"m.obj", "m.mtl", "m.stl"}},
      {"settings", "--save settings=s.q2q plasma.png", "s.q2q", {}},
      {"gallery picture", "--save modes-gallery=g.html plasma.png", "web_images/code 3.jpg",
       {"g.html", "web_images/code 2.jpg", "web_images/top.gif"}},
      {"screenshot", "--dialog-script shot.txt plasma.png out.png", "shot.png", {"out.png"}},
  };
  for (const auto& c : cases) {
    for (const std::string swap : {"fifo", "readonly"}) {
      SCOPED_TRACE(std::string(c.what) + ", swapped for " + swap);
      const std::string target = dir_ / c.swapped;
      const RunResult r = RunSwapping(swap, target, c.args);
      EXPECT_EQ(r.status, 2) << r.err;
      const std::string name = std::string(c.swapped).substr(std::string(c.swapped).rfind('/') + 1);
      EXPECT_TRUE(Contains(r.err, swap == "fifo" ? name + " is a pipe (FIFO), not a plain file; gyrelle writes only "
                                                          "plain files and never replaces anything else"
                                                    : name + " is write-protected (mode 0444), so it is not replaced"))
          << r.err;
      if (swap == "fifo") {
        EXPECT_TRUE(IsFifo(target)) << "the pipe was replaced";
      } else {
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(ModeOf(target), 0444u);
      }
      for (const char* other : c.alsoNotThere) EXPECT_FALSE(Exists(dir_ / other)) << other << " went in place alone";
      EXPECT_EQ(Temporaries(dir_.path()), std::vector<std::string>{});
      EXPECT_EQ(Temporaries(dir_ / "web_images"), std::vector<std::string>{});
      RunCommand("cd " + Quote(dir_.path()) + " && rm -rf " + Quote(c.swapped) + " web_images g.html", dir_);
    }
  }
}

// A set of files appears whole or not at all, also when a target changes as
// the set's files land one after the other (the swap made at each file's
// turn, after every target was checked) or, for the brick sphere's files
// that come of several saves, at the last look of each: the run says which
// and exits 2, a file that stood there before keeps its bytes and mode, and
// no other file of the set stays.
TEST_F(Writers, ASetChangedAsItsFilesLandIsPutBackWhole) {
  ASSERT_EQ(system(("cp " + Quote(std::string(GYRELLE_SOURCE_DIR) + "/tests/frame/settings/data/v46.q2q") + " " +
                    Quote(dir_ / "a.q2q")).c_str()),
            0);
  const struct {
    const char* what;
    const char* args;
    std::vector<std::string> files;  // in the order they go in place
    std::string before;              // the one that stands there already
    bool ofSeveralSaves = false;
  } sets[] = {
      {"model", "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png", {"m.jpg", "m.stl", "m.mtl", "m.obj"}, "m.mtl"},
      {"cube map", "--save cubemap=c.png,face=32 plasma.png",
       {"c_d.png", "c_u.png", "c_l.png", "c_b.png", "c_r.png", "c_f.png"}, "c_u.png"},
      {"presets page", "--save presets=p.html plasma.png",
       {"web_images/top.gif", "web_images/left.gif", "web_images/right.gif", "web_images/bottom.gif",
        "web_images/a.jpg", "p.html"},
       "p.html"},
      {"brick model and plan", "--set Foky=Fo07 --save ldraw=b.ldr,layers=5,plan=p.psd plasma.png",
       {"p.psd", "b.ldr"}, "b.ldr", true},
      {"brick page and plan", "--set Foky=Fo07 --save brickstats=b.html,layers=5,plan=p.psd plasma.png",
       {"p.psd", "b.html"}, "p.psd", true},
  };
  for (const auto& set : sets) {
    // Each file's own target at its turn, and the last one's as the first
    // lands; `when` past the end: at the swapped one's last look.
    const size_t atItsCheck = set.files.size();
    std::vector<std::pair<size_t, size_t>> moments;  // swapped, when
    for (size_t k = 0; k < set.files.size(); ++k) moments.push_back({k, k});
    moments.push_back({set.files.size() - 1, 0});
    for (size_t k = 0; k < set.files.size() && set.ofSeveralSaves; ++k) moments.push_back({k, atItsCheck});
    for (const auto& [swapped, when] : moments) {
      const std::string swap = swapped % 2 == 0 ? "readonly" : "fifo";
      SCOPED_TRACE(std::string(set.what) + ": " + set.files[swapped] + " swapped for " + swap +
                   (when == atItsCheck ? " at its last look" : " as " + set.files[when] + " lands"));
      WriteFile(dir_ / set.before, "old " + set.before);
      chmod((dir_ / set.before).c_str(), 0640);
      const std::string target = dir_ / set.files[swapped];
      const RunResult r =
          RunSwapping(swap, target, set.args, when == atItsCheck ? std::string() : dir_ / set.files[when]);
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_TRUE(Contains(r.err, target + (swap == "fifo" ? " is a pipe (FIFO), not a plain file"
                                                           : " is write-protected (mode 0444), so it is not replaced")))
          << r.err;
      if (swap == "fifo") {
        EXPECT_TRUE(IsFifo(target)) << "the pipe was replaced";
      } else {
        EXPECT_EQ(ReadFile(target), "old");
      }
      for (const std::string& file : set.files) {
        if (file == set.files[swapped]) continue;
        if (file == set.before) {
          EXPECT_EQ(ReadFile(dir_ / file), "old " + file);
          EXPECT_EQ(ModeOf(dir_ / file), 0640u);
        } else {
          EXPECT_FALSE(Exists(dir_ / file)) << file << " stayed of a set that was not written";
        }
      }
      EXPECT_EQ(Temporaries(dir_.path()), std::vector<std::string>{});
      EXPECT_EQ(Temporaries(dir_ / "web_images"), std::vector<std::string>{});
      std::string files;
      for (const std::string& file : set.files) files += " " + Quote(file);
      RunCommand("cd " + Quote(dir_.path()) + " && rm -rf" + files + " web_images", dir_);
    }
  }
}

// A set that fails after a member landed (its texture m.jpg, when the
// model m.obj turns out a pipe, exit 2, or a stop comes at that moment)
// puts back only names that still hold the set's files: another program's
// thing put at m.jpg meanwhile stays, the old texture is kept beside it as
// m.kept.jpg with its bytes and mode, the run says where, and the other old
// files stand as they stood.
TEST_F(Writers, ASetPutBackLeavesWhatAnotherProgramPutThere) {
  const char* const files[] = {"m.jpg", "m.stl", "m.mtl", "m.obj"};  // in the order they go in place
  const struct {
    const char* kind;
    const char* says;
  } theirs[] = {{"readonly", "a write-protected file"}, {"fifo", "a pipe (FIFO)"}, {"link", "a link"},
                {"folder", "a folder"}};
  for (const auto& t : theirs) {
    for (const bool stop : {false, true}) {
      SCOPED_TRACE(std::string(t.kind) + (stop ? ", a stop" : ", m.obj a pipe"));
      for (const char* file : files) {
        WriteFile(dir_ / file, std::string("old ") + file);
        chmod((dir_ / file).c_str(), 0640);
      }
      const RunResult r = RunSwapping(t.kind, (dir_ / "m.jpg") + (stop ? "|signal:x" : "|fifo:" + (dir_ / "m.obj")),
                                      "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png", dir_ / "m.stl");
      EXPECT_EQ(r.status, stop ? 130 : 2) << r.err;
      EXPECT_TRUE(Contains(r.err, "gyrelle: " + (dir_ / "m.jpg") +
                                      " changed after its new file went in place: another program put " + t.says +
                                      " there, which is left as it is; the file that stood there before is kept "
                                      "beside it as " + (dir_ / "m.kept.jpg") + "\n"))
          << r.err;
      struct stat st {};
      ASSERT_EQ(lstat((dir_ / "m.jpg").c_str(), &st), 0) << "their thing was removed";
      EXPECT_EQ(ReadFile(dir_ / "m.kept.jpg"), "old m.jpg");
      EXPECT_EQ(ModeOf(dir_ / "m.kept.jpg"), 0640u);
      for (const char* file : {"m.stl", "m.mtl"}) EXPECT_EQ(ReadFile(dir_ / file), std::string("old ") + file);
      if (stop) {
        EXPECT_EQ(ReadFile(dir_ / "m.obj"), "old m.obj");
      }
      EXPECT_EQ(Temporaries(dir_.path()), std::vector<std::string>{});
      RunCommand("cd " + Quote(dir_.path()) + " && rm -rf m.jpg m.kept.jpg m.stl m.mtl m.obj", dir_);
    }
  }
}

// A run killed (SIGKILL) the moment an old file of its set has gone aside
// (moved aside where there is no exchanging rename, or exchanged for the
// new one) leaves that file to the next run that saves the set there: an
// empty name gets its old file back, a name that holds the killed run's
// new file keeps it beside as m.kept.EXT, and the run says so, quiet or
// not, before its work; nothing of the killed run stays hidden.
TEST_F(Writers, AnOldFileAKilledRunLeftAsideIsBackForTheNext) {
  const char* const files[] = {"m.jpg", "m.stl", "m.mtl", "m.obj"};  // in the order they go in place
  const std::string save = " --set Foky=Fo07 --save obj=m.obj,size=64 plasma.png";
  for (const bool exchange : {false, true}) {
    SCOPED_TRACE(exchange ? "exchanging, killed as m.mtl goes in place" : "moving aside, killed as m.jpg does");
    for (const char* file : files) {
      WriteFile(dir_ / file, std::string("old ") + file);
      chmod((dir_ / file).c_str(), 0640);
    }
    const std::string killedAt = exchange ? "m.mtl" : "m.jpg";
    // In a shell of its own, which tells how it ended.
    const RunResult killed = RunCommand(
        "(cd " + Quote(dir_.path()) + " && " + (exchange ? "" : "GYRELLE_TEST_NO_RENAME_FLAGS=1 ") +
            "GYRELLE_TEST_KILL_ASIDE=" + Quote(dir_ / killedAt) + " XDG_CONFIG_HOME=config " + Quote(GYRELLE_EXE) +
            " -q --plugin " + Quote(GYRELLE_PLUGIN) + save + "; exit $?)",
        dir_);
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    // The next run saves the set there, and finds m.obj a pipe at its last
    // look: nothing of it replaces an old file.
    const RunResult next = RunSwapping("fifo", dir_ / "m.obj", save);
    EXPECT_EQ(next.status, 2) << next.err;
    std::vector<std::string> kept;
    for (const std::string file : {"m.jpg", "m.stl", "m.mtl"}) {
      // Moved aside, the name left empty: the old file goes back.
      if (!exchange) {
        EXPECT_EQ(ReadFile(dir_ / file), "old " + file);
        if (file != "m.jpg") continue;
        EXPECT_EQ(ModeOf(dir_ / file), 0640u);
        EXPECT_TRUE(Contains(next.err, "gyrelle: " + (dir_ / file) + ": the old file is back; a run that was ended "
                                       "(process "))
            << next.err;
        continue;
      }
      const std::string keptAs = "m.kept" + file.substr(1);
      EXPECT_NE(ReadFile(dir_ / file).rfind("old ", 0), 0u) << file << " is not the killed run's new file";
      EXPECT_EQ(ReadFile(dir_ / keptAs), "old " + file);
      EXPECT_EQ(ModeOf(dir_ / keptAs), 0640u);
      EXPECT_TRUE(Contains(next.err, "gyrelle: " + (dir_ / file) + ": a run that was ended (process ")) << next.err;
      EXPECT_TRUE(Contains(next.err, ") had left the old file aside; a file stands at " + (dir_ / file) +
                                         " now, so the old file is kept beside it as " + keptAs + "\n"))
          << next.err;
      kept.push_back(keptAs);
    }
    EXPECT_EQ(RunCommand("ls -A " + Quote(dir_.path()) + " | grep '^\\.m\\.'", dir_).out, "")
        << "the killed run left something hidden";
    std::string remove = " m.jpg m.stl m.mtl m.obj";
    for (const std::string& k : kept) remove += " " + k;
    RunCommand("cd " + Quote(dir_.path()) + " && rm -f" + remove, dir_);
  }
}

// A set put back while every kept name of m.jpg is taken leaves the old
// m.jpg under its aside name and says where; the next run that saves the
// set there, whole, leaves it there too and says so again.
TEST_F(Writers, AnOldFileWithEveryKeptNameTakenOutlivesTheNextRun) {
  const char* const files[] = {"m.jpg", "m.stl", "m.mtl", "m.obj"};
  for (const char* file : files) WriteFile(dir_ / file, std::string("old ") + file);
  ASSERT_EQ(RunCommand("cd " + Quote(dir_.path()) + " && echo 1 > m.kept.jpg && for n in $(seq 2 100); do echo $n > "
                           "m.kept-$n.jpg; done",
                       dir_)
                .status,
            0);
  const std::string save = "--set Foky=Fo07 --save obj=m.obj,size=64 plasma.png";
  const RunResult first = RunSwapping("file", (dir_ / "m.jpg") + "|fifo:" + (dir_ / "m.obj"), save, dir_ / "m.stl");
  EXPECT_EQ(first.status, 2) << first.err;
  const std::string aside =
      RunCommand("ls -A " + Quote(dir_.path()) + " | grep '^\\.m\\.jpg\\.gyrelle-old-'", dir_).out;
  ASSERT_FALSE(aside.empty()) << "the old m.jpg has no name of its own";
  const std::string asidePath = dir_ / aside.substr(0, aside.size() - 1);
  EXPECT_EQ(ReadFile(asidePath), "old m.jpg");
  EXPECT_TRUE(Contains(first.err, "the file that stood there before is kept beside it as " + asidePath +
                                      " (every name from m.kept.jpg to m.kept-100.jpg is taken); no run removes it\n"))
      << first.err;
  RunCommand("rm -f " + Quote(dir_ / "m.obj"), dir_);
  const RunResult next = Run({"--set", "Foky=Fo07", "--save", "obj=" + (dir_ / "m.obj") + ",size=64", in_});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(ReadFile(asidePath), "old m.jpg");
  // Said once, with what the user can do.
  const std::string line = "gyrelle: " + (dir_ / "m.jpg") + ": a run that was ended (process ";
  EXPECT_TRUE(Contains(next.err, line)) << next.err;
  EXPECT_EQ(next.err.find(line), next.err.rfind(line)) << next.err;
  EXPECT_EQ(next.err.find("gyrelle: note: " + (dir_ / "m.jpg")), std::string::npos) << next.err;
  EXPECT_TRUE(Contains(next.err, ") had left the old file aside as " + aside.substr(0, aside.size() - 1) +
                                     "; a file stands at " + (dir_ / "m.jpg") + " now and m.kept.jpg to "
                                     "m.kept-100.jpg are all taken, so it stays there: rename it to keep it, or "
                                     "remove it\n"))
      << next.err;
}

// A page's pictures folder that another program moves away (putting an
// empty one in its place) as the first picture lands, or once one is in
// place: the page is not written, nothing is put into either folder, no
// temporary stays in the one moved away (its old pictures are as they
// were; one the page made is gone again), and the words say what happened.
TEST_F(Writers, APagesPicturesFolderMovedAwayKeepsNothingOfThePage) {
  ASSERT_EQ(system(("cp " + Quote(std::string(GYRELLE_SOURCE_DIR) + "/tests/frame/settings/data/v46.q2q") + " " +
                    Quote(dir_ / "a.q2q")).c_str()),
            0);
  const std::string folder = dir_ / "web_images";
  for (const bool hadFolder : {true, false}) {
    for (const char* when : {"top.gif", "left.gif"}) {
      SCOPED_TRACE(std::string(hadFolder ? "an old folder" : "a new folder") + ", moved as " + when + " lands");
      if (hadFolder) {
        ASSERT_EQ(system(("mkdir " + Quote(folder)).c_str()), 0);
        WriteFile(folder + "/top.gif", "old top");
      }
      const RunResult r = RunSwapping("movefolder", folder, "--save presets=p.html plasma.png", folder + "/" + when);
      EXPECT_EQ(r.status, 4) << r.err;
      EXPECT_TRUE(Contains(r.err, "cannot save \"" + (dir_ / "p.html") + "\": the folder " + folder +
                                      " was moved away (to " + folder +
                                      ".moved) or replaced by another while its files were written; none of them was "
                                      "put into either folder, and nothing of them is left in the one moved away; "
                                      "nothing was written"))
          << r.err;
      EXPECT_FALSE(Exists(dir_ / "p.html"));
      EXPECT_EQ(RunCommand("ls -A " + Quote(folder), dir_).out, "");
      if (hadFolder) {
        EXPECT_EQ(RunCommand("ls -A " + Quote(folder + ".moved"), dir_).out, "top.gif\n");
        EXPECT_EQ(ReadFile(folder + ".moved/top.gif"), "old top");
      } else {
        EXPECT_FALSE(Exists(folder + ".moved")) << "the folder the page made stayed where it went";
      }
      RunCommand("rm -rf " + Quote(folder) + " " + Quote(folder + ".moved"), dir_);
    }
  }
}

// A file or a pipe where a page's pictures go (web_images, beside the page)
// stops the page before any work, as every other target does (exit 2),
// naming it; the same words come from the dialog's page save, before any
// picture is made.
TEST_F(Writers, APageWhosePicturesFolderIsTakenIsRefusedBeforeAnyWork) {
  const std::string folder = dir_ / "web_images";
  const struct {
    const char* what;
    const char* make;  // what takes the folder's name
    const char* kind;
  } cases[] = {
      {"a pipe (FIFO)", "mkfifo web_images", "modes-gallery"},
      {"a file", "echo x > web_images", "presets"},
      {"a link to nothing", "ln -s gone web_images", "dots-gallery"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    RunCommand("cd " + Quote(dir_.path()) + " && " + c.make, dir_);
    const RunResult r = RunAloud({"--save", std::string(c.kind) + "=" + (dir_ / "g.html"), in_, dir_ / "out.png"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Contains(r.err, "gyrelle: --save " + std::string(c.kind) + "=" + (dir_ / "g.html") +
                                    ": the page's pictures go into the folder " + folder + ", but " + c.what +
                                    " has that name; it is never replaced: remove or rename it, or save the page "
                                    "in another folder; nothing was written\n"))
        << r.err;
    EXPECT_FALSE(Contains(r.err, "reading")) << "the run went on to its work:\n" << r.err;
    EXPECT_FALSE(Exists(dir_ / "g.html"));
    EXPECT_FALSE(Exists(dir_ / "out.png"));
    RunCommand("rm -f " + Quote(folder), dir_);
  }
  // The dialog's own page save, from a script: refused before its pictures
  // are drawn, in the same words.
  ASSERT_EQ(mkfifo(folder.c_str(), 0644), 0);
  WriteFile(dir_ / "steps.txt", "window xparams\nchooser " + (dir_ / "g.html") + "\nclick 63\n");
  const RunResult r = RunAloud({"--dialog-script", dir_ / "steps.txt", in_, dir_ / "out.png"});
  EXPECT_NE(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(r.err, "cannot save \"" + (dir_ / "g.html") + "\": the page's pictures go into the folder " +
                                  folder + ", but a pipe (FIFO) has that name; it is never replaced"))
      << r.err;
  EXPECT_FALSE(Contains(r.err, "exporting")) << "pictures were drawn first:\n" << r.err;
  EXPECT_TRUE(IsFifo(folder));
  EXPECT_FALSE(Exists(dir_ / "g.html"));
}

// The desktop's thumbnail of a saved document is a cache beside the work:
// one that cannot be put in place is left out, the document is still
// written, and the pipe or the protected file found there stays.
TEST_F(Writers, AThumbnailSwappedDuringTheWorkIsLeftAsItIs) {
  const std::string uri = "file://" + (dir_ / "doc.psd");
  const RunResult md5 = RunCommand("printf '%s' " + Quote(uri) + " | md5sum | cut -c1-32", dir_);
  ASSERT_EQ(md5.status, 0);
  const std::string folder = dir_ / "cache/thumbnails/normal";
  const std::string thumbnail = folder + "/" + md5.out.substr(0, 32) + ".png";
  for (const std::string swap : {"fifo", "readonly"}) {
    SCOPED_TRACE(swap);
    const RunResult r = RunSwapping(swap, thumbnail, "--save psd=doc.psd,size=custom,width=64,height=32 plasma.png");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Exists(dir_ / "doc.psd"));
    if (swap == "fifo") {
      EXPECT_TRUE(IsFifo(thumbnail));
    } else {
      EXPECT_EQ(ReadFile(thumbnail), "old");
    }
    EXPECT_EQ(Temporaries(folder), std::vector<std::string>{});
    RunCommand("rm -f " + Quote(thumbnail) + " " + Quote(dir_ / "doc.psd"), dir_);
  }
}

// A gallery's pictures are checked before any work, as its page is: a pipe
// already where one of them goes stops the save before a picture is drawn,
// with the status of every target the rule refuses.
TEST_F(Writers, AGalleryPictureTargetIsCheckedBeforeAnyWork) {
  ASSERT_EQ(system(("mkdir -p " + Quote(dir_ / "web_images")).c_str()), 0);
  ASSERT_EQ(mkfifo((dir_ / "web_images/code 5.jpg").c_str(), 0644), 0);
  const RunResult r = RunAloud({"--save", "modes-gallery=" + (dir_ / "g.html"), in_});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(Contains(r.err, "code 5.jpg is a pipe (FIFO), not a plain file")) << r.err;
  EXPECT_FALSE(Contains(r.err, "exporting")) << "pictures were drawn first:\n" << r.err;
  EXPECT_TRUE(IsFifo(dir_ / "web_images/code 5.jpg"));
  EXPECT_FALSE(Exists(dir_ / "g.html"));
  EXPECT_FALSE(Exists(dir_ / "web_images/code 0.jpg"));
}

}  // namespace
}  // namespace gyhost_e2e
