// A save writes the format its kind says, under a name that says so: a
// name of another format is refused as the command line is read (exit 2,
// with the endings the kind takes), before the input is opened, and a
// name that fits goes on to the run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

class SaveNames : public PluginOnPlasma {};

// Every name in the scratch folder but the input and gyrelle's settings folder.
std::vector<std::string> Written(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename() != "plasma.png" && e.path().filename() != "config")
      names.push_back(e.path().filename().string());
  return names;
}

// The input does not exist: a name the kind takes gets as far as reading
// it (exit 3); a name it does not take is refused before (exit 2).
TEST_F(SaveNames, EachKindTakesTheNamesOfItsFormat) {
  const struct {
    const char* save;
    int status;
    const char* says;
  } cases[] = {
      {"psd=$/r.png", 2, "the layered result is written as .psd, not as \".png\""},
      {"psd=$/r", 2, "written as .psd, and this name has no extension"},
      {"psd=$/r.PSD", 3, ""},
      {"jpeg=$/r.png", 2, "the JPEG result is written as .jpg or .jpeg, not as \".png\""},
      {"jpeg=$/r.tif", 2, "written as .jpg or .jpeg"},
      {"jpeg=$/r.jpg", 3, ""},
      {"jpeg=$/r.JPEG", 3, ""},
      {"faces=$/f.png", 2, "the layered faces document is written as .psd, not as \".png\""},
      {"faces=$/f.psd,size=64", 3, ""},
      {"obj=$/m.png", 2, "the OBJ model (its .mtl, .jpg and .stl beside it) is written as .obj, not as \".png\""},
      {"obj=$/m.stl", 2, "is written as .obj"},
      {"obj=$/m.obj", 3, ""},
      {"settings=$/s.txt", 2, "a settings file is written as .q2q, not as \".txt\""},
      {"settings=$/s.Q2Q", 3, ""},
      {"ldraw=$/b.txt", 2, "the LDraw model is written as .ldr or .dat"},
      {"ldraw=$/b.ldr,plan=$/p.png", 2, "plan=$/p.png: the layer plan, a layered document, is written as .psd"},
      {"ldraw=$/b.ldr,plan=$/p.psd", 3, ""},
      {"brickstats=$/b.psd", 2, "the statistics page is written as .html or .htm"},
      {"brickstats=$/b.htm", 3, ""},
      {"presets=$/p.q2q", 2, "the presets page is written as .html or .htm"},
      {"modes-gallery=$/g.png", 2, "the gallery page is written as .html or .htm"},
      {"dots-gallery=$/d", 2, "the memory dots page is written as .html or .htm, and this name has no extension"},
      {"dots-gallery=$/d.html", 3, ""},
      // The map and the faces of a cube take any format they are written in.
      {"polymap=$/m.gif", 2, "a polyhedron map is written as .psd, .png, .tif, .tiff, .jpg, .jpeg or .exr, as its name"},
      {"polymap=$/m.exr", 3, ""},
      {"cubemap=$/c.webp", 2, "a face file is written as .psd, .png, .tif, .tiff, .jpg, .jpeg or .exr, as its name"},
      {"cubemap=$/c.tiff", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save);
    std::string save = c.save;
    for (size_t at; (at = save.find('$')) != std::string::npos;) save.replace(at, 1, dir_.path());
    const RunResult r = Run({"--set", "Foky=Fo07", "--save", save, dir_ / "missing.png", dir_ / "o.png"});
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string says = c.says;
    for (size_t at; (at = says.find('$')) != std::string::npos;) says.replace(at, 1, dir_.path());
    if (c.status == 2) {
      const std::string kind = std::string(c.save).substr(0, std::string(c.save).find('='));
      EXPECT_TRUE(Contains(r.err, "--save " + kind)) << r.err;
      EXPECT_TRUE(Contains(r.err, says)) << r.err;
      EXPECT_FALSE(Contains(r.err, "missing.png")) << "the input was looked at: " << r.err;
    } else {
      EXPECT_TRUE(Contains(r.err, "cannot read " + (dir_ / "missing.png"))) << r.err;
    }
    EXPECT_EQ(Written(dir_), std::vector<std::string>{});
  }
}

// A refused name costs nothing: the input, a pipe no one writes, is never
// opened, so the run ends at once instead of waiting on it.
TEST_F(SaveNames, ARefusedNameDoesNoWork) {
  const std::string pipe = dir_ / "in.png";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string kind : {"psd", "faces", "jpeg", "obj"}) {
    SCOPED_TRACE(kind);
    const std::string save = kind + "=" + (dir_ / "r.png");
    const RunResult r = RunCommand("XDG_CONFIG_HOME=" + Quote(dir_ / "config") + " timeout 20 " + Quote(GYRELLE_EXE) +
                                       " -q --plugin " + Quote(GYRELLE_PLUGIN) + " --set Foky=Fo07 --save " +
                                       Quote(save) + " " + Quote(pipe),
                                   dir_);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(Contains(r.err, "nothing was written")) << r.err;
  }
  EXPECT_EQ(Written(dir_), std::vector<std::string>{"in.png"});
}

// --help and README say which names each kind takes.
TEST_F(SaveNames, HelpAndReadmeSayTheNames) {
  const RunResult help = Run({"--help"});
  ASSERT_EQ(help.status, 0);
  for (const char* line : {"    psd             the layered result", "                      PATH ends in .psd\n",
                           "                      PATH ends in .jpg or .jpeg\n",
                           "                      PATH ends in .obj\n", "                      PATH ends in .q2q\n"})
    EXPECT_TRUE(Contains(help.out, line)) << line << "\n" << help.out;
  const std::string readme = ReadFile(std::string(GYRELLE_SOURCE_DIR) + "/README.md");
  for (const char* words : {"`psd` (PATH.psd", "`jpeg` (PATH.jpg or .jpeg", "`faces` (PATH.psd", "`obj` (PATH.obj",
                            "`settings` (PATH.q2q)"})
    EXPECT_TRUE(Contains(readme, words)) << words << " is not in README";
}

}  // namespace
}  // namespace gyhost_e2e
