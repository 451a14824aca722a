// Dialog scripts are input too: gyrelle refuses a script that is not one
// before anything runs (exit 2, with the line), reads endless files only up
// to a limit, takes CR LF line ends, and finishes huge clock advances.
// Text fields edit through the real binary as a person types, and show what
// they give.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/dialog/script_run.h"

namespace {

using ScriptInput = ScriptDirTest;

TEST_F(ScriptInput, AMalformedStepIsRefusedWithItsLineAndNothingRuns) {
  struct Case {
    const char* step;
    const char* words;
  } cases[] = {
      {"click-at abc def", "steps.txt:2: click-at needs X Y"},
      {"click-at 1e308 nan", "steps.txt:2: click-at needs X Y"},
      {"slide 51 nan", "steps.txt:2: slide needs ITEM VALUE"},
      {"slide 51 inf", "steps.txt:2: slide needs ITEM VALUE"},
      {"advance -1", "steps.txt:2: advance needs a number of milliseconds"},
      {"drop-file 300 200 /no/such/settings.q2q", "steps.txt:2: drop-file: there is no file /no/such/settings.q2q"},
      {"drop-file 300 200 /tmp", "steps.txt:2: drop-file: /tmp is not a file"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunDialogScript(dir_, std::string("window xparams\n") + c.step + "\nclick 2\n", "", "result.png");
    EXPECT_EQ(r.status, 2) << c.step << "\n" << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.step << "\n" << r.err;
    EXPECT_FALSE(Wrote()) << c.step;
  }
}

TEST_F(ScriptInput, NulBytesAndEndlessFilesAreRefused) {
  std::ofstream(dir_ + "/nul.txt") << std::string("window xparams\nclick\0 2\n", 24);
  const std::string gyrelle = std::string("cd '") + dir_ + "' && env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='" +
                              dir_ + "' '" + GYRELLE_EXE + "' -q ";
  const std::string image = " '" + std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png' out.png 2>err.txt";
  struct Case {
    const char* script;
    const char* words;
  } cases[] = {{"nul.txt", "nul.txt:2: the line holds a NUL byte"}, {"/dev/zero", "/dev/zero"}};
  for (const Case& c : cases) {
    const int raw = std::system((gyrelle + "--dialog-script " + c.script + image).c_str());
    std::stringstream err;
    err << std::ifstream(dir_ + "/err.txt").rdbuf();
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.script << "\n" << err.str();
    EXPECT_NE(err.str().find(c.words), std::string::npos) << c.script << "\n" << err.str();
  }
}

TEST_F(ScriptInput, CrLfLinesAndHugeAdvancesRun) {
  const ScriptRun r = RunDialogScript(
      dir_, "window xparams\r\nclick 48\r\nadvance 9223372036854775807\r\nadvance 1e23\r\nexpect value 48 1\r\nclick 2\r\n",
      "", "result.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Wrote());
  EXPECT_EQ(r.recorded.count("0011") ? r.recorded.at("0011") : "", "true");
}

TEST_F(ScriptInput, APixelOutsideTheWindowIsAnError) {
  const ScriptRun r = RunDialogScript(dir_, "window xparams\nexpect pixel 5000 10 0 0 0\nclick 2\n", "", "result.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pixel 5000,10 lies outside the window \"xparams\""), std::string::npos) << r.err;
}

// Copy the tilt, paste it over the turn; select a part with Shift and type
// over it; Delete and the arrows; the settings follow the text.
TEST_F(ScriptInput, TextFieldsEditWithTheKeysOfAnyField) {
  const ScriptRun r = RunDialogScript(dir_,
                                      "window xparams\n"
                                      "focus 86\nkey control a\nkey control c\n"
                                      "focus 91\nkey control a\nkey control v\nexpect text 91 12.5\n"
                                      "key left\nkey shift left\nkey shift left\ntype 7\nexpect text 91 175\n"
                                      "key home\nkey delete\nkey end\nkey backspace\ntype 5\n"
                                      "expect text 91 75\n"
                                      "advance 1100\nexpect value 57 75\nclick 2\n",
                                      "--set 0034=12.5", "result.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.recorded.count("0035") ? r.recorded.at("0035") : "", "75");
}

// A text box left with Tab shows the value the settings take from it, and
// its slider stands there: a turn or spin wraps as --set wraps it, another
// angle or percentage stops at its range's end, a text that is no number is
// read as its digits (none: 0).
TEST_F(ScriptInput, AFieldLeftShowsTheValueItGives) {
  struct Case {
    const char* what;
    int textBox, slider;
    const char* typed;
    const char* shown;
    int sliderAt;
    const char* key;
    const char* recorded;
  } cases[] = {
      {"a turn past half a turn", 91, 57, "270", "-90", -90, "0035", "-90"},
      {"a turn past half a turn the other way", 91, 57, "-185", "175", 175, "0035", "175"},
      {"a spin that is no number", 85, 39, "abc", "0", 0, "0036", "0"},
      {"a tilt with a letter in it", 86, 37, "1a2", "12", 12, "0034", "12"},
      {"a view angle below its range", 104, 103, "0", "1", 1, "0037", "1"},
      {"a sharpening above its range", 93, 61, "500", "100", 100, "0039", "100"},
  };
  for (const Case& c : cases) {
    const std::string box = std::to_string(c.textBox);
    const ScriptRun r = RunDialogScript(dir_,
                                        "window xparams\nfill " + box + " " + c.typed + "\nkey tab\nexpect text " + box +
                                            " " + c.shown + "\nexpect value " + std::to_string(c.slider) + " " +
                                            std::to_string(c.sliderAt) + "\nadvance 1100\nclick 2\n",
                                        "", "result.png");
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(r.recorded.count(c.key) ? r.recorded.at(c.key) : "", c.recorded) << c.what;
  }
}

// Settings the dialog opens with show in full, never in a form the field
// would read back as another value (1e-05 read as 1), so that OK renders
// them as they came.
TEST_F(ScriptInput, AFieldShowsTheSettingItOpensWithInFull) {
  const ScriptRun r = RunDialogScript(dir_,
                                      "window xparams\nexpect text 92 0.00001\nexpect text 91 12.345679\nclick 2\n",
                                      "--set 0038=0.00001 --set 0035=12.3456789", "result.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.recorded.count("0038") ? r.recorded.at("0038") : "", "9.9999997473787516e-06");
  EXPECT_EQ(r.recorded.count("0035") ? r.recorded.at("0035") : "", "12.34567928314209");
}

// While a person types into a field, what reads as no number yet is left
// as typed (the preview's refresh after a pause takes it as 0); the field
// shows the value once it is left, or OK takes what it shows by then.
TEST_F(ScriptInput, AHalfTypedNumberStaysAsTypedWhileTheFieldIsTypedInto) {
  const ScriptRun r = RunDialogScript(dir_,
                                      "window xparams\nfill 91 -\nadvance 1100\nexpect text 91 -\ntype 5\n"
                                      "advance 1100\nexpect text 91 -5\nclick 2\n",
                                      "", "result.png");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.recorded.count("0035") ? r.recorded.at("0035") : "", "-5");
}

// An export sheet opens with the focus in its size field, the size
// selected: what a person types replaces it, as does what is typed after a
// Tab; Cancel leaves the settings as they were.
TEST_F(ScriptInput, TypingIntoASheetReplacesTheSizeItOpensWith) {
  struct Case {
    const char* opens;  // the item that opens the sheet, and the sheet
    const char* typing;
    const char* shows;
  } cases[] = {
      {"click 65\nwindow cubemap", "type 1024", "1024"},
      {"click 65\nwindow cubemap", "key backspace\ntype 64", "64"},
      {"click 65\nwindow cubemap", "type 1\nkey tab\ntype 2048", "2048"},
      {"click 65\nwindow cubemap", "key end\ntype 0", "2560"},
      {"click 64\nwindow brick sphere", "type 30", "30"},
  };
  for (const Case& c : cases) {
    const ScriptRun r = RunDialogScript(dir_,
                                        std::string("window xparams\n") + c.opens + "\n" + c.typing +
                                            "\nexpect text 3 " + c.shows + "\nclick 2\nwindow xparams\nclick 2\n",
                                        "", "result.png");
    EXPECT_EQ(r.status, 0) << c.opens << " / " << c.typing << "\n" << r.err;
  }
}

}  // namespace
