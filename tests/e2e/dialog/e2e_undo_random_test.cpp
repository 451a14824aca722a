// Undo, redo, the undo files and the dice through gyrelle's headless
// dialog: the settings the run records tell what the buttons did.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// One run's results: exit status, captured stderr, the raw record text, its numeric entries parsed
// out, and the temporary directory everything was written into.
struct DialogRun {
  int status = -1;
  std::string err, recorded;
  std::map<std::string, double> numbers;  // key -> value of the "number"/"integer" entries
  std::string dir;
};

// Reads a whole file as text; a file that cannot be opened gives an empty string, so a run that
// wrote nothing compares as empty rather than failing here.
std::string Slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// `home` lets runs share a Preferences folder; empty: one of the run's own.
DialogRun RunSteps(const std::string& steps, const std::string& home = "", const std::string& extra = "") {
  // If mkdtemp fails, this is returned with status -1 and an empty dir, which Clean then leaves
  // alone.
  DialogRun r;
  char dir[] = "/tmp/gyrelle-undo-XXXXXX";
  if (!mkdtemp(dir)) return r;
  r.dir = dir;
  std::string text = steps;
  // Every "$DIR" becomes the run's own directory, so a script can name files inside it, as
  // "chooser $DIR/look.q2q" does.
  for (size_t at; (at = text.find("$DIR")) != std::string::npos;) text.replace(at, 4, r.dir);
  std::ofstream(r.dir + "/steps.txt") << text;
  // With no shared home, the run's directory is HOME, so its Preferences folder is its own and is
  // removed with it.
  const std::string h = home.empty() ? r.dir : home;
  // `extra` goes in unquoted so it can carry several options.
  const std::string cmd = "env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + h + "' '" + GYRELLE_EXE + "' -q --dialog-script '" + r.dir +
                          "/steps.txt' --record '" + r.dir + "/rec.txt' " + extra + " '" + GYRELLE_SOURCE_DIR +
                          "/resources/default_panorama.png' '" + r.dir + "/out.png' 2>'" + r.dir + "/err.txt'";
  const int raw = std::system(cmd.c_str());
  // A run ended by a signal, including a timeout kill, counts as -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = Slurp(r.dir + "/err.txt");
  r.recorded = Slurp(r.dir + "/rec.txt");
  std::istringstream rec(r.recorded);
  std::string key, type;
  // Each record line is read as a key, a type word, then the rest of the line; only float and
  // integer values are kept, through atof.
  while (rec >> key >> type) {
    std::string rest;
    std::getline(rec >> std::ws, rest);
    if (type == "float" || type == "integer") r.numbers[key] = std::atof(rest.c_str());
  }
  return r;
}

// Only directories with the mkdtemp prefix are removed, so an empty or foreign path deletes
// nothing.
void Clean(const DialogRun& r) {
  if (r.dir.rfind("/tmp/gyrelle-undo-", 0) == 0) std::system(("rm -rf '" + r.dir + "'").c_str());
}

TEST(DialogUndo, UndoTwiceIsRedoByteForByte) {
  const DialogRun changed = RunSteps("slide 37 45\nslide 57 30\nclick 2\n");
  const DialogRun undone = RunSteps("slide 37 45\nslide 57 30\nclick 74\nclick 2\n");
  const DialogRun redone = RunSteps("slide 37 45\nslide 57 30\nclick 74\nclick 74\nclick 2\n");
  for (const DialogRun* r : {&changed, &undone, &redone}) ASSERT_EQ(r->status, 0) << r->err;
  EXPECT_EQ(changed.numbers.at("0034"), 45);
  EXPECT_EQ(changed.numbers.at("0035"), 30);
  // One undo goes back to the state after the first slider only.
  EXPECT_EQ(undone.numbers.at("0034"), 45);
  EXPECT_EQ(undone.numbers.at("0035"), 0);
  // The whole record is compared, not just the two moved keys, so a redo must restore every
  // setting exactly.
  EXPECT_EQ(redone.recorded, changed.recorded);
  for (const DialogRun* r : {&changed, &undone, &redone}) Clean(*r);
}

// A load is a snapshot kept in an undo file of the Preferences folder: an
// undo after a change brings back the whole loaded settings.
TEST(DialogUndo, UndoAfterALoadComesBackThroughTheUndoFile) {
  // The saved file stays in this run's directory until the end, because the second run loads it
  // from there.
  const DialogRun saved = RunSteps("popup 51 45\nslide 37 20\nchooser $DIR/look.q2q\nclick 26\nclick 2\n");
  ASSERT_EQ(saved.status, 0) << saved.err;
  char home[] = "/tmp/gyrelle-undo-XXXXXX";
  ASSERT_TRUE(mkdtemp(home));
  // Both the mode line and tilt 20 come from the load; the turn click and the -60 tilt must both
  // be undone by one undo, back to that loaded state.
  const DialogRun r = RunSteps("chooser " + saved.dir + "/look.q2q\nclick 35\nslide 37 -60\nclick 74\nclick 2\n", home);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.numbers.at("0034"), 20);
  const size_t mode = saved.recorded.find("Foky");
  ASSERT_NE(mode, std::string::npos);
  const std::string modeLine = saved.recorded.substr(mode, saved.recorded.find('\n', mode) - mode);
  EXPECT_NE(r.recorded.find(modeLine), std::string::npos) << modeLine << " in\n" << r.recorded;
  std::string listing;
  // Counts the undo files under the shared home; empty output reads as 0 through atoi.
  const std::string cmd = std::string("find '") + home + "' -name 'Gyrelle 2 undo *' | wc -l";
  FILE* p = popen(cmd.c_str(), "r");
  char buf[32] = {};
  if (p && fgets(buf, sizeof buf, p)) listing = buf;
  if (p) pclose(p);
  EXPECT_GE(std::atoi(listing.c_str()), 1) << "no undo file in " << home;
  Clean(saved);
  Clean(r);
  std::system((std::string("rm -rf '") + home + "'").c_str());
}

TEST(DialogDice, RandomSettingsStayInRangeAndReplayFromTheSeed) {
  const struct {
    const char* item;
    bool rightAngles;
  } dice[] = {{"72", false}, {"46", true}};
  for (const auto& d : dice) {
    SCOPED_TRACE(d.item);
    for (int seed : {1, 7, 12345}) {
      const std::string steps = "seed " + std::to_string(seed) + "\nclick " + d.item + "\nclick 2\n";
      const DialogRun a = RunSteps(steps), b = RunSteps(steps);
      ASSERT_EQ(a.status, 0) << a.err;
      EXPECT_EQ(a.recorded, b.recorded) << "seed " << seed;
      const double tilt = a.numbers.at("0034"), turn = a.numbers.at("0035"), spin = a.numbers.at("0036");
      EXPECT_GE(tilt, -90);
      EXPECT_LE(tilt, 90);
      for (double v : {turn, spin}) {
        EXPECT_GE(v, -180);
        EXPECT_LE(v, 180);
      }
      if (d.rightAngles) {
        // int() truncates, so 45.5 becomes 45 and fails, while -90 gives 0.
        for (double v : {tilt, turn, spin}) EXPECT_EQ(int(v) % 90, 0) << v;
      }
      Clean(a);
      Clean(b);
    }
  }
}

}  // namespace
