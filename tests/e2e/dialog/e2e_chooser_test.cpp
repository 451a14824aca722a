// The chooser window through gyrelle's headless dialog: a script lets the
// chooser show its window ("chooser window") and drives it as a user would:
// a folder typed and opened, a row pressed, a name typed, OK or Cancel.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/e2e/dialog/script_run.h"

namespace {

class Chooser : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/gyrelle-chooser-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
    ::mkdir((dir_ + "/files").c_str(), 0755);
    ::mkdir((dir_ + "/files/sub").c_str(), 0755);
    std::ofstream(dir_ + "/files/notes.txt") << "not settings\n";
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::map<std::string, std::string> Run(const std::string& steps, const std::string& sets = "") {
    const ScriptRun run = RunDialogScript(dir_, steps + "window xparams\nclick 2\n", sets, "out.png");
    status_ = run.status;
    err_ = run.err;
    return run.recorded;
  }
  bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  int64_t SizeOfFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
  }

  std::string dir_;
  int status_ = -1;
  std::string err_;
};

// Rows of the list start 57 pixels down, 16 apart; folders come first.
std::string Row(int row) { return "click-at 100 " + std::to_string(57 + 16 * row + 8) + "\n"; }

TEST_F(Chooser, SavingTypesANameInTheFolderShownAndCancelWritesNothing) {
  // The folder is typed and opened first (OK on a folder enters it), then the name.
  Run("chooser window\nclick 26\nwindow chooser\nexpect text 4 Gyrelle 2 settings.q2q\nfill 4 " + dir_ +
          "/files\nclick 8\nexpect window chooser\nfill 4 mine.q2q\nclick 8\nexpect command-ok\n",
      "--set 0034=21");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_TRUE(Exists(dir_ + "/files/mine.q2q"));
  Run("chooser window\nclick 26\nwindow chooser\nfill 4 " + dir_ + "/files/other.q2q\nclick 9\n");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_FALSE(Exists(dir_ + "/files/other.q2q")) << "Cancel writes nothing";
  // Saving over a file asks first: Cancel there goes back to the chooser and
  // leaves the file; Replace writes it.
  std::ofstream(dir_ + "/files/older.q2q") << "old settings\n";
  Run("chooser window\nclick 26\nwindow chooser\nfill 4 " + dir_ +
      "/files/older.q2q\nclick 8\nwindow replace\nclick 2\nwindow chooser\nexpect window chooser\nclick 9\n");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_EQ(SizeOfFile(dir_ + "/files/older.q2q"), 13);
  Run("chooser window\nclick 26\nwindow chooser\nfill 4 " + dir_ + "/files/older.q2q\nclick 8\nwindow replace\nclick 1\n");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_GT(SizeOfFile(dir_ + "/files/older.q2q"), 13) << "replaced by the settings";
}

// Each of the dialog's choosers says what it is for, at its top as in its
// title bar: a person answering several in turn knows which one waits.
TEST_F(Chooser, EachChooserSaysWhatItIsFor) {
  const struct {
    int item;
    const char* says;
  } cases[] = {{26, "Save the settings"}, {35, "Open a settings file"}, {63, "Save the gallery of output modes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    Run("chooser window\nclick " + std::to_string(c.item) + "\nwindow chooser\nexpect text 1 " + c.says +
        "\nclick 9\n");
    EXPECT_EQ(status_, 0) << err_;
  }
}

TEST_F(Chooser, OpeningListsOnlySettingsAndFoldersAndLoadsTheRowPressed) {
  Run("chooser " + dir_ + "/files/saved.q2q\nclick 26\nexpect command-ok\n", "--set 0034=-33");
  ASSERT_EQ(status_, 0) << err_;
  ASSERT_TRUE(Exists(dir_ + "/files/saved.q2q"));
  // Row 0 is the folder "sub", row 1 the settings file; notes.txt is not listed.
  auto rec = Run("chooser window\nclick 35\nwindow chooser\nfill 4 " + dir_ +
                 "/files\nclick 8\nfill 4 \nscreenshot " + dir_ + "/list.png\n" + Row(1) +
                 "click 8\nexpect command-ok\n",
                 "--set 0034=10");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_EQ(rec["0034"], "-33");
  // A second press on the chosen row takes it, as OK would.
  rec = Run("chooser window\nclick 35\nwindow chooser\nfill 4 " + dir_ + "/files\nclick 8\nfill 4 \n" + Row(1) + Row(1) +
                "expect command-ok\n",
            "--set 0034=10");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_EQ(rec["0034"], "-33");
  // Pressing a folder's row opens it: the sub folder is empty, OK finds no file.
  rec = Run("chooser window\nclick 35\nwindow chooser\nfill 4 " + dir_ + "/files\nclick 8\nfill 4 \n" + Row(0) +
                "click 8\nexpect window chooser\nclick 9\n",
            "--set 0034=10");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_EQ(rec["0034"], "10");
}

// The Open chooser takes a path typed at once, as the Save chooser does:
// its name field has the keys from the start, and Return opens the file.
TEST_F(Chooser, OpeningTakesAPathTypedAtOnceAndReturn) {
  Run("chooser " + dir_ + "/files/typed.q2q\nclick 26\nexpect command-ok\n", "--set 0034=-33");
  ASSERT_EQ(status_, 0) << err_;
  auto rec = Run("chooser window\nclick 35\nwindow chooser\ntype " + dir_ +
                     "/files/typed.q2q\nkey return\nwindow xparams\nexpect command-ok\n",
                 "--set 0034=10");
  ASSERT_EQ(status_, 0) << err_;
  EXPECT_EQ(rec["0034"], "-33") << err_;
}

// The Save chooser as a person types into it, with no erasing first: the
// proposed name is selected without its extension, so what is typed
// replaces it, a folder typed (with its slash) and Return open it and
// propose the name again, and a whole path or one from the folder shown
// saves there.
TEST_F(Chooser, SavingTypesOverTheProposedNameAndTakesTypedPaths) {
  struct Case {
    std::string steps;
    const char* saved;  // under the scratch folder
  } cases[] = {
      {"type " + dir_ + "/files/\nkey return\nexpect text 4 Gyrelle 2 settings.q2q\ntype mine.q2q\n", "files/mine.q2q"},
      {"type " + dir_ + "/files/\nkey return\ntype short\n", "files/short.q2q"},
      {"type " + dir_ + "/files/whole.q2q\n", "files/whole.q2q"},
      {"type " + dir_ + "/\nkey return\ntype files/sub/relative\n", "files/sub/relative.q2q"},
  };
  for (const Case& c : cases) {
    Run("chooser window\nclick 26\nwindow chooser\n" + c.steps + "key return\nwindow xparams\nexpect command-ok\n");
    ASSERT_EQ(status_, 0) << c.saved << "\n" << err_;
    EXPECT_TRUE(Exists(dir_ + "/" + c.saved)) << c.saved << "\n" << err_;
  }
  EXPECT_FALSE(Exists(dir_ + "/files/Gyrelle 2 settings.q2qmine.q2q")) << "typed onto the proposed name";
}

// A folder typed into the Open chooser and opened leaves its name field, so
// that the next name typed is taken from there; "~/" is the home folder (the
// scratch folder here) in both choosers.
TEST_F(Chooser, OpeningForgetsATypedFolderOnceItIsOpenAndTildeIsHome) {
  Run("chooser " + dir_ + "/files/sub/typed.q2q\nclick 26\nexpect command-ok\n", "--set 0034=-33");
  ASSERT_EQ(status_, 0) << err_;
  const std::string open = "chooser window\nclick 35\nwindow chooser\n";
  const std::string loaded = "key return\nwindow xparams\nexpect command-ok\n";
  const std::string cases[] = {
      // The first chooser only opens "files", where the second one starts.
      open + "fill 4 " + dir_ + "/files\nclick 8\nclick 9\nwindow xparams\n" + open +
          "type sub/\nkey return\ntype typed.q2q\n" + loaded,
      open + "type ~/files/sub/typed.q2q\n" + loaded,
      open + "type ~/\nkey return\ntype files/sub/typed.q2q\n" + loaded,
  };
  for (const std::string& steps : cases) {
    auto rec = Run(steps, "--set 0034=10");
    EXPECT_EQ(status_, 0) << steps << "\n" << err_;
    EXPECT_EQ(rec["0034"], "-33") << steps << "\n" << err_;
  }
  Run("chooser window\nclick 26\nwindow chooser\ntype ~/files/home\nkey return\nwindow xparams\nexpect command-ok\n");
  EXPECT_EQ(status_, 0) << err_;
  EXPECT_TRUE(Exists(dir_ + "/files/home.q2q")) << err_;
}

std::string Bytes(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

TEST_F(Chooser, OptionPresetsRefreshesThePreviewsOfEveryPresetInAFolder) {
  // Two presets saved from the panorama, then refreshed in a run on a red
  // picture: their previews change, their settings stay, the dialog's own
  // settings come back, and files that are no presets are left alone.
  Run("chooser " + dir_ + "/files/a.q2q\nclick 26\n", "--set 0034=-33");
  Run("chooser " + dir_ + "/files/b.q2q\nclick 26\n", "--set 0034=44");
  const std::string a = Bytes(dir_ + "/files/a.q2q"), b = Bytes(dir_ + "/files/b.q2q");
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  ASSERT_EQ(std::system(("convert -size 256x128 xc:red '" + dir_ + "/red.png'").c_str()), 0);
  std::ofstream(dir_ + "/steps.txt") << "chooser " << dir_ << "/files\nclick 15 option\nexpect command-ok\nclick 2\n";
  const std::string cmd = "cd '" + dir_ + "' && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir_ + "' '" + GYRELLE_EXE +
                          "' --set 0034=7 --dialog-script steps.txt --record rec.txt red.png out.png 2>err.txt";
  const int raw = std::system(cmd.c_str());
  std::stringstream err;
  err << std::ifstream(dir_ + "/err.txt").rdbuf();
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err.str();
  std::ifstream rec(dir_ + "/rec.txt");
  std::string key, type, value, tilt;
  while (rec >> key >> type >> value)
    if (key == "0034") tilt = value;
  EXPECT_EQ(tilt, "7") << "the dialog's settings come back";
  EXPECT_NE(Bytes(dir_ + "/files/a.q2q"), a);
  EXPECT_NE(Bytes(dir_ + "/files/b.q2q"), b);
  EXPECT_EQ(Bytes(dir_ + "/files/notes.txt"), "not settings\n");
  // Each preset is named once, as every file a run writes is.
  for (const char* name : {"a.q2q", "b.q2q"}) {
    const std::string line = "gyrelle: wrote " + dir_ + "/files/" + name + "\n";
    const size_t at = err.str().find(line);
    EXPECT_NE(at, std::string::npos) << name << "\n" << err.str();
    EXPECT_EQ(err.str().find(line, at + 1), std::string::npos) << name << " named twice\n" << err.str();
  }
  for (const auto& [name, want] : {std::pair{"a", "-33"}, std::pair{"b", "44"}}) {
    auto loaded = Run("chooser " + dir_ + "/files/" + name + ".q2q\nclick 35\n");
    ASSERT_EQ(status_, 0) << err_;
    EXPECT_EQ(loaded["0034"], want) << name;
  }
}

// Folders under `from`, each `each` bytes long, nested until the path is at
// least `bytes` long; the deepest, made.
std::string NestedFolders(const std::string& from, size_t bytes, size_t each) {
  std::string path = from;
  for (char letter = 'a'; path.size() < bytes; ++letter) path += "/" + std::string(each, letter);
  std::system(("mkdir -p '" + path + "'").c_str());
  return path;
}

// A long name typed into the chooser's window is taken whole, saved and
// opened where it says, not cut to the 255 bytes a title holds (which was
// taken as a name without its extension, or as a folder to open).
TEST_F(Chooser, ALongNameTypedIsTakenWhole) {
  const std::string deep = NestedFolders(dir_ + "/files", 420, 200);
  Run("chooser " + dir_ + "/files/saved.q2q\nclick 26\nexpect command-ok\n", "--set 0034=-33");
  ASSERT_EQ(status_, 0) << err_;
  std::system(("cp '" + dir_ + "/files/saved.q2q' '" + deep + "/" + std::string(200, 's') + ".q2q'").c_str());
  struct Case {
    const char* what;
    std::string steps;
    std::string saved;  // a file the case writes; empty: it loads settings of 0034=-33
  } cases[] = {
      {"a path typed into the save chooser", "click 26\nwindow chooser\nfill 4 " + deep + "/mine.q2q\nkey return\n",
       deep + "/mine.q2q"},
      {"a long name typed in the folder shown",
       "click 26\nwindow chooser\nfill 4 " + deep + "/\nkey return\ntype " + std::string(240, 'n') + "\nkey return\n",
       deep + "/" + std::string(240, 'n') + ".q2q"},
      {"a path typed into the open chooser",
       "click 35\nwindow chooser\ntype " + deep + "/" + std::string(200, 's') + ".q2q\nkey return\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto rec = Run("chooser window\n" + c.steps + "window xparams\nexpect command-ok\n", "--set 0034=10");
    EXPECT_EQ(status_, 0) << err_;
    if (c.saved.empty()) {
      EXPECT_EQ(rec["0034"], "-33") << err_;
    } else {
      EXPECT_TRUE(Exists(c.saved)) << err_;
    }
  }
}

// A name longer than the system or the dialog takes is said to be too long
// where it was typed, the chooser staying for a shorter one, and an answer
// given in advance is refused so: nothing acts on a cut name. A save whose
// file the writers could not stage beside its name is refused before any
// work.
TEST_F(Chooser, ANameTooLongIsSaidBeforeAnythingActsOnIt) {
  const std::string longerThanTheDialogTakes = NestedFolders(dir_ + "/files", 1500, 250) + "/p.q2q";
  // 1010 bytes, which the dialog takes, but its file's temporary would not
  // fit the 1023 a path of it may have.
  const std::string stagingFolder = NestedFolders(dir_ + "/files", 800, 200);
  const std::string tooLongForStaging = stagingFolder + "/" + std::string(1010 - stagingFolder.size() - 5, 'r') + ".psd";
  std::string longerThanAnyPath = "fill 4 /";  // typed in pieces, as a script line holds at most 4096 bytes
  for (int line = 0; line < 3; ++line) {
    for (int name = 0; name < 6; ++name) longerThanAnyPath += std::string(240, char('a' + line)) + "/";
    longerThanAnyPath += "\ntype ";
  }
  longerThanAnyPath += "end.q2q\n";
  const std::string typed = "window xparams\nchooser window\nclick 26\nwindow chooser\n";
  const std::string saidThere =
      "key return\nwindow caution alert\nexpect text 2 The name is too long\nclick 1\nwindow chooser\n"
      "expect window chooser\nclick 9\n";
  struct Case {
    const char* what;
    std::string steps;
    const char* says;  // on stderr; null: nothing (said in the window only)
  } cases[] = {
      {"a name of 300 bytes, typed", typed + "fill 4 " + dir_ + "/files/" + std::string(300, 'x') + ".q2q\n" + saidThere,
       nullptr},
      {"a path longer than the dialog takes, typed", typed + "fill 4 " + longerThanTheDialogTakes + "\n" + saidThere,
       nullptr},
      {"a path longer than any, typed", typed + longerThanAnyPath + saidThere, nullptr},
      {"a path longer than the dialog takes, a script's answer",
       "window xparams\nchooser " + longerThanTheDialogTakes +
           "\nclick 35\nwindow caution alert\nexpect text 2 The name is too long\nclick 1\n",
       "bytes long, more than the 1023 a path may have here"},
      {"a sized result the writers could not stage",
       "window xparams\nclick 40\nwindow Export PSD with size\nchooser " + tooLongForStaging +
           "\nclick 1\nwindow caution alert\nexpect text 2 The file could not be saved\nclick 1\n",
       "the path is too long for the file gyrelle writes beside it first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.steps);
    EXPECT_EQ(status_, 0) << err_;
    EXPECT_EQ(err_.find("steps.txt:"), std::string::npos) << err_;
    if (c.says) {
      EXPECT_NE(err_.find(c.says), std::string::npos) << err_;
    }
    EXPECT_EQ(std::system(("test -z \"$(find '" + dir_ + "/files' -type f ! -name notes.txt)\"").c_str()), 0)
        << "written";
  }
}
}  // namespace
