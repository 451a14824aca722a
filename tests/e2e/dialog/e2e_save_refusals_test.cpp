// Every save chooser of the dialog holds a name to the rules --save keeps:
// never the picture the run works on (nor OUTPUT, which the dialog's OK
// writes), never a name of another format. Each is refused in an alert in
// the command line's words, and nothing is written. The replace prompt says
// what will take the file's place, and Return there keeps the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Bytes(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

class SaveRefusals : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/gyrelle-refusals-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // The built-in panorama in the scratch folder, converted as `name` ends;
  // its bytes.
  std::string Picture(const std::string& name) {
    const std::string picture = dir_ + "/" + name;
    std::system(("convert '" GYRELLE_SOURCE_DIR "/resources/default_panorama.png' '" + picture + "'").c_str());
    return Bytes(picture);
  }

  // The dialog on `input`, run by `steps`; OUTPUT is out.png. The exit
  // status; what it said, each file it wrote named, in err_.
  int Run(const std::string& input, const std::string& steps, const std::string& sets = "") {
    std::ofstream(dir_ + "/steps.txt") << steps;
    const std::string cmd = "cd '" + dir_ + "' && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir_ + "' '" +
                            GYRELLE_EXE + "' " + sets + " --dialog-script steps.txt '" + input +
                            "' out.png 2>err.txt";
    const int raw = std::system(cmd.c_str());
    err_ = Bytes(dir_ + "/err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  std::string dir_;
  std::string err_;
};

TEST_F(SaveRefusals, EveryChooserRefusesTheInputOutputAndNamesOfAnotherFormat) {
  const std::string brick = "click 64\nwindow brick sphere\nfill 3 5\n";
  const std::string polyhedron = "click 83\nwindow Export polyhedron\nfill 3 32\n";
  struct Case {
    const char* what;
    const char* input;
    std::string steps;  // the chooser's answer queued, then the command
    const char* chosen;
    std::string says;  // after the scratch folder
    const char* sets;
  } cases[] = {
      {"settings", "in.png", "chooser DIR/settings_as.png\nclick 26\n", "settings_as.png",
       "/settings_as.png: a settings file is written as .q2q, not as \".png\"; nothing was written", ""},
      {"sized result over the input", "victim.jpg",
       "click 40\nwindow Export PSD with size\nchooser DIR/victim.jpg\nclick 1\n", "victim.jpg",
       "/victim.jpg: the layered result is written as .psd, not as \".jpg\"; nothing was written", ""},
      {"sized result", "in.png", "click 40\nwindow Export PSD with size\nchooser DIR/wrongext.png\nclick 1\n",
       "wrongext.png", "/wrongext.png: the layered result is written as .psd, not as \".png\"", ""},
      {"JPEG result over the input", "victim.jpg", "chooser DIR/victim.jpg\nclick 40 option\n", "victim.jpg",
       "the JPEG result would write over the input DIR/victim.jpg; choose another name; nothing was written", ""},
      {"faces", "in.png", polyhedron + "popup 7 1\nchooser DIR/faces.png\nclick 1\n", "faces.png",
       "/faces.png: the layered faces document is written as .psd", "--set Foky=Fo07"},
      {"model whose texture is the input", "victim.jpg", polyhedron + "popup 7 2\nchooser DIR/victim.obj\nclick 1\n",
       "victim.obj", "would write over the input DIR/victim.jpg; choose another name", "--set Foky=Fo07"},
      {"polyhedron map over OUTPUT", "in.png", polyhedron + "popup 7 3\nchooser DIR/out.png\nclick 1\n", "out.png",
       "a polyhedron map would write over OUTPUT DIR/out.png, which the dialog's OK writes; choose another name",
       "--set Foky=Fo07"},
      {"polyhedron map", "in.png", polyhedron + "popup 7 3\nchooser DIR/map.gif\nclick 1\n", "map.gif",
       "/map.gif: a polyhedron map is written as .psd, .png, .tif, .tiff, .jpg, .jpeg or .exr, as its name ends, "
       "not as \".gif\"",
       "--set Foky=Fo07"},
      {"cube face over the input", "c_f.png", "click 65\nwindow cubemap\nfill 3 32\nchooser DIR/c.png\nclick 1\n",
       "c_d.png", "a face file would write over the input DIR/c_f.png", ""},
      {"LDraw model", "in.png", brick + "check 8 0\ncheck 9 0\ncheck 10 1\nchooser DIR/bricks.txt\nclick 1\n",
       "bricks.txt", "/bricks.txt: the LDraw model is written as .ldr or .dat", ""},
      {"brick statistics", "in.png", brick + "check 8 0\ncheck 9 1\ncheck 10 0\nchooser DIR/stats.txt\nclick 1\n",
       "stats.txt", "/stats.txt: the statistics page is written as .html or .htm", ""},
      {"layer plan", "in.png", brick + "check 8 1\ncheck 9 0\ncheck 10 0\nchooser DIR/plan.png\nclick 1\n",
       "plan.png", "/plan.png: the layer plan, a layered document, is written as .psd", ""},
      {"presets page", "in.png", "chooser DIR\nchooser DIR/presets.txt\nclick 15\n", "presets.txt",
       "/presets.txt: the presets page is written as .html or .htm", ""},
      {"modes gallery", "in.png", "chooser DIR/modes.txt\nclick 63\n", "modes.txt",
       "/modes.txt: the gallery page is written as .html or .htm", ""},
      {"memory dots page", "in.png", "click 47\nchooser DIR/dots.txt\nclick 98 option\n", "dots.txt",
       "/dots.txt: the memory dots page is written as .html or .htm", ""},
  };
  auto expand = [&](std::string text) {
    for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + dir_.size()))
      text.replace(at, 3, dir_);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // OUTPUT from an earlier run, which the Cancel at the end keeps.
    std::ofstream(dir_ + "/out.png") << "earlier result";
    const std::string input = Picture(c.input);
    ASSERT_FALSE(input.empty());
    const int status = Run(c.input,
                           "window xparams\n" + expand(c.steps) +
                               "window caution alert\nexpect text 2 The file could not be saved\nclick 1\n"
                               "window xparams\nclick 3\n",
                           c.sets);
    EXPECT_EQ(status, 1) << "cancelled\n" << err_;
    EXPECT_NE(err_.find(expand(c.says)), std::string::npos) << err_;
    EXPECT_EQ(err_.find("steps.txt:"), std::string::npos) << "the alert came\n" << err_;
    EXPECT_EQ(err_.find("wrote"), std::string::npos) << err_;
    EXPECT_TRUE(Bytes(dir_ + "/" + c.input) == input) << "the input is as it was";
    if (std::string(c.chosen) != c.input && std::string(c.chosen) != "out.png") {
      EXPECT_FALSE(Exists(dir_ + "/" + c.chosen)) << c.chosen;
    }
    EXPECT_EQ(Bytes(dir_ + "/out.png"), "earlier result");
    std::system(("rm -rf '" + dir_ + "'/*").c_str());
  }
}

// A file that may not be replaced (here write-protected, which even root
// may not replace) is refused by every save chooser before any work, in
// the command line's words with the path named once, and no replace
// prompt offers it; a model's or a cube map's file beside the chosen name
// counts as the name itself.
TEST_F(SaveRefusals, EveryChooserRefusesAWriteProtectedFileBeforeAnyWork) {
  const std::string brick = "click 64\nwindow brick sphere\nfill 3 5\n";
  const std::string polyhedron = "click 83\nwindow Export polyhedron\nfill 3 32\n";
  struct Case {
    const char* what;
    std::string steps;    // the chooser's answer queued, then the command
    const char* locked;   // the write-protected file
    const char* sets;
  } cases[] = {
      {"settings", "chooser DIR/s.q2q\nclick 26\n", "s.q2q", ""},
      {"sized result", "click 40\nwindow Export PSD with size\nchooser DIR/r.psd\nclick 1\n", "r.psd", ""},
      {"JPEG result", "chooser DIR/r.jpg\nclick 40 option\n", "r.jpg", ""},
      {"faces", polyhedron + "popup 7 1\nchooser DIR/f.psd\nclick 1\n", "f.psd", "--set Foky=Fo07"},
      {"model, its STL", polyhedron + "popup 7 2\nchooser DIR/m.obj\nclick 1\n", "m.stl", "--set Foky=Fo07"},
      {"polyhedron map", polyhedron + "popup 7 3\nchooser DIR/map.png\nclick 1\n", "map.png", "--set Foky=Fo07"},
      {"cube map, one face", "click 65\nwindow cubemap\nfill 3 32\nchooser DIR/c.png\nclick 1\n", "c_b.png", ""},
      {"layer plan", brick + "check 8 1\ncheck 9 0\ncheck 10 0\nchooser DIR/p.psd\nclick 1\n", "p.psd", ""},
      {"brick statistics", brick + "check 8 0\ncheck 9 1\ncheck 10 0\nchooser DIR/s.html\nclick 1\n", "s.html", ""},
      {"LDraw model", brick + "check 8 0\ncheck 9 0\ncheck 10 1\nchooser DIR/b.ldr\nclick 1\n", "b.ldr", ""},
      {"presets page", "chooser DIR\nchooser DIR/presets.html\nclick 15\n", "presets.html", ""},
      {"modes gallery", "chooser DIR/modes.html\nclick 63\n", "modes.html", ""},
      {"memory dots page", "click 47\nchooser DIR/dots.html\nclick 98 option\n", "dots.html", ""},
  };
  auto expand = [&](std::string text) {
    for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + dir_.size()))
      text.replace(at, 3, dir_);
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(Picture("in.png").empty());
    const std::string locked = dir_ + "/" + c.locked;
    std::ofstream(locked) << "kept";
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const int status = Run("in.png",
                           "window xparams\n" + expand(c.steps) +
                               "window caution alert\nexpect text 2 The file could not be saved\nclick 1\n"
                               "window xparams\nclick 3\n",
                           c.sets);
    EXPECT_EQ(status, 1) << "cancelled\n" << err_;
    const std::string says = "gyrelle: " + locked +
                             " is write-protected (mode 0444), so it is not replaced; make it writable (chmod u+w) "
                             "or choose another name; nothing was written\n";
    EXPECT_NE(err_.find(says), std::string::npos) << err_;
    EXPECT_EQ(err_.find("exporting"), std::string::npos) << "refused only after the work\n" << err_;
    EXPECT_EQ(err_.find("steps.txt:"), std::string::npos) << "the alert came\n" << err_;
    EXPECT_EQ(err_.find("wrote"), std::string::npos) << err_;
    EXPECT_EQ(Bytes(locked), "kept");
    std::system(("chmod -R u+w '" + dir_ + "' && rm -rf '" + dir_ + "'/*").c_str());
  }
}

// Typed into the chooser's window, such a name is refused where it was
// typed, the window staying for another: no replace prompt comes first.
TEST_F(SaveRefusals, TheChooserWindowRefusesAWriteProtectedFileWithoutAskingToReplaceIt) {
  ASSERT_FALSE(Picture("in.png").empty());
  const std::string locked = dir_ + "/locked.q2q";
  std::ofstream(locked) << "kept";
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  const int status = Run("in.png", "window xparams\nchooser window\nclick 26\nwindow chooser\nfill 4 " + locked +
                                       "\nkey return\nexpect window caution alert\nwindow caution alert\n"
                                       "expect text 2 The file could not be saved\nclick 1\n"
                                       "window chooser\nexpect window chooser\nclick 9\nwindow xparams\nclick 2\n");
  EXPECT_EQ(status, 0) << err_;
  EXPECT_EQ(err_.find("steps.txt:"), std::string::npos) << "no replace prompt came\n" << err_;
  EXPECT_EQ(Bytes(locked), "kept");
  ::chmod(locked.c_str(), 0644);
}

// A name an export's chooser cannot save under (in a folder that is not
// there, over a write-protected file, over a pipe) is refused where it was
// typed: the chooser stays with the name, and the export's sheet with what
// was given in it, so that another name is all it takes.
TEST_F(SaveRefusals, AnExportsChooserKeepsARefusedNameAndTheSheetsSize) {
  ASSERT_FALSE(Picture("in.png").empty());
  // One of the six faces' files the name stands for, in the way.
  const std::string locked = dir_ + "/locked_f.png";
  std::ofstream(locked) << "kept";
  ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo((dir_ + "/pipe_u.png").c_str(), 0644), 0);
  const struct {
    const char* what;
    std::string typed;
  } cases[] = {
      {"a folder that is not there", dir_ + "/nowhere/c.png"},
      {"a file in a folder's place", dir_ + "/in.png/c.png"},
      {"a write-protected face", dir_ + "/locked.png"},
      {"a pipe in a face's place", dir_ + "/pipe.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::system(("rm -f '" + dir_ + "'/c_*.png").c_str());
    const int status = Run("in.png", "window xparams\nchooser window\nclick 65\nwindow cubemap\nfill 3 48\nclick 1\n"
                                     "window chooser\nfill 4 " + c.typed + "\nkey return\n"
                                     "expect window caution alert\nwindow caution alert\n"
                                     "expect text 2 The file could not be saved\nclick 1\n"
                                     "window chooser\nexpect window chooser\nexpect text 4 " + c.typed + "\n"
                                     "fill 4 " + dir_ + "/c.png\nkey return\nsettle\nwindow xparams\nclick 2\n");
    EXPECT_EQ(status, 0) << err_;
    // The faces at the size the sheet was given (a PNG's width at 16).
    const std::string face = Bytes(dir_ + "/c_f.png");
    ASSERT_GT(face.size(), 24u) << "the export did not go on under the second name\n" << err_;
    EXPECT_EQ(uint8_t(face[18]) * 256 + uint8_t(face[19]), 48);
    EXPECT_EQ(Bytes(locked), "kept");
    EXPECT_FALSE(Exists(dir_ + "/nowhere"));
  }
  ::chmod(locked.c_str(), 0644);
}

// Return on the replace prompt keeps the file, as on any prompt that would
// lose something; the prompt says what would take its place.
TEST_F(SaveRefusals, TheReplacePromptSaysWhatIsWrittenAndReturnKeepsTheFile) {
  std::ofstream(dir_ + "/old.q2q") << "kept";
  ASSERT_FALSE(Picture("in.png").empty());
  const int status = Run("in.png", "window xparams\nchooser window\nclick 26\nwindow chooser\nfill 4 " + dir_ +
                                       "/old.q2q\nkey return\nwindow replace\nexpect text 4 Replace it with a "
                                       "settings file?\nkey return\nwindow chooser\nexpect window chooser\nclick 9\n"
                                       "window xparams\nclick 2\n");
  EXPECT_EQ(status, 0) << err_;
  EXPECT_EQ(Bytes(dir_ + "/old.q2q"), "kept");
}

}  // namespace
