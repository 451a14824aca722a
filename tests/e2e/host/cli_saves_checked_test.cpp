// Every save of a run is checked before any is made: a save that cannot
// apply to the output mode it would be made under stops the run at once,
// and the files the saves before it would have replaced keep their old
// bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

class SavesChecked : public PluginOnPlasma {};

TEST_F(SavesChecked, ASaveThatCannotApplyStopsTheRunBeforeAnySaveIsMade) {
  // A settings file of a map for --load, a descriptor of a flat sheet, and
  // a configuration whose settings last accepted are the map's.
  const RunResult saved = Run({"--set", "Foky=Fo45", "--save", "settings=" + (dir_ / "map.q2q"), in_});
  ASSERT_EQ(saved.status, 0) << saved.err;
  std::filesystem::create_directories(dir_ / "accepted/Gyrelle 2");
  std::filesystem::copy_file(dir_ / "map.q2q", dir_ / "accepted/Gyrelle 2/Gyrelle 2 cached settings C");
  WriteFile(dir_ / "flat.txt", "gyrelle-descriptor 1\nFoky enum Foty Fo20\n");
  const std::string old = "old bytes, to be kept";
  const std::vector<std::string> olds = {"s.q2q", "j.jpg", "d.psd", "m.obj", "m.mtl", "m.stl", "f.psd", "p.png",
                                         "d.html", "o.png"};
  const struct {
    const char* what;
    std::vector<std::string> args;  // before the input; $ is the test's folder
    std::string says;               // after "gyrelle: "
    const char* config = "";        // the configuration folder in the test's, if not its own
  } cases[] = {
      {"a model of a map, after a settings file and a JPEG",
       {"--set", "Foky=Fo45", "--save", "settings=$/s.q2q", "--save", "jpeg=$/j.jpg", "--save", "obj=$/m.obj"},
       "--save obj=$/m.obj: the export needs a polyhedral output mode, such as the cube (--set Foky=Fo07); the "
       "output mode draws no polyhedron, so there is none to export; the mode is Fo45 (46, Mollweide), from --set "
       "Foky=Fo45; $/o.png was not written"},
      {"faces of a flat sheet, from a descriptor",
       {"--descriptor", "$/flat.txt", "--save", "psd=$/d.psd", "--save", "faces=$/f.psd"},
       "--save faces=$/f.psd: the export needs a polyhedral output mode, such as the cube (--set Foky=Fo07); the "
       "output mode is a flat sheet or tiling, not a solid to export; the mode is Fo20 (21, square), from the "
       "settings of --descriptor $/flat.txt; $/o.png was not written"},
      {"a polyhedron map of a mode a --load before it sets",
       {"--save", "jpeg=$/j.jpg", "--load", "$/map.q2q", "--save", "polymap=$/p.png"},
       "--save polymap=$/p.png: the export needs a polyhedral output mode, such as the cube (--set Foky=Fo07); the "
       "output mode draws no polyhedron, so there is none to export; the mode is Fo45 (46, Mollweide), from the "
       "settings of --load $/map.q2q; $/o.png was not written"},
      {"faces of the mode a run given no settings starts from",
       {"--save", "settings=$/s.q2q", "--save", "faces=$/f.psd"},
       "--save faces=$/f.psd: the export needs a polyhedral output mode, such as the cube (--set Foky=Fo07); the "
       "output mode draws no polyhedron, so there is none to export; the mode is Fo01 (1, equirectangular), from "
       "the filter's default settings; $/o.png was not written"},
      {"the page of the memory dots before any was kept",
       {"--save", "settings=$/s.q2q", "--save", "dots-gallery=$/d.html"},
       "--save dots-gallery=$/d.html: no memory dot holds settings, so the page of the dots cannot be made; store "
       "settings in a dot first (a click on an empty dot in the dialog, --dialog); $/o.png was not written"},
      {"a model of the mode last accepted with --dialog", {"--save", "jpeg=$/j.jpg", "--save", "obj=$/m.obj"},
       "--save obj=$/m.obj: the export needs a polyhedral output mode, such as the cube (--set Foky=Fo07); the "
       "output mode draws no polyhedron, so there is none to export; the mode is Fo45 (46, Mollweide), from the "
       "settings last accepted with --dialog; $/o.png was not written",
       "accepted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : olds) WriteFile(dir_ / f, old);
    auto inFolder = [&](std::string text) {
      for (size_t at = 0; (at = text.find('$', at)) != std::string::npos; at += dir_.path().size())
        text.replace(at, 1, dir_.path());
      return text;
    };
    std::vector<std::string> args = {"--plugin", GYRELLE_PLUGIN};
    for (const std::string& a : c.args) args.push_back(inFolder(a));
    args.push_back(in_);
    args.push_back(dir_ / "o.png");
    std::vector<std::string> before = dir_.Entries();
    std::sort(before.begin(), before.end());
    const RunResult r = RunGyrelle(args, dir_, *c.config ? dir_ / c.config : "");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "gyrelle: " + inFolder(c.says))) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    for (const std::string& f : olds) EXPECT_EQ(ReadFile(dir_ / f), old) << f;
    std::vector<std::string> after = dir_.Entries();
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
}

// The mode a run given no settings starts from is read as the filter reads
// it: the cube's settings last accepted let its faces be made.
TEST_F(SavesChecked, TheModeLastAcceptedIsTheOneASaveIsCheckedAgainst) {
  const RunResult saved = Run({"--set", "Foky=Fo07", "--save", "settings=" + (dir_ / "cube.q2q"), in_});
  ASSERT_EQ(saved.status, 0) << saved.err;
  std::filesystem::create_directories(dir_ / "accepted/Gyrelle 2");
  std::filesystem::copy_file(dir_ / "cube.q2q", dir_ / "accepted/Gyrelle 2/Gyrelle 2 cached settings C");
  const RunResult r = RunGyrelle({"--plugin", GYRELLE_PLUGIN, "--save", "faces=" + (dir_ / "f.psd") + ",size=64", in_},
                                 dir_, dir_ / "accepted");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(ReadFile(dir_ / "f.psd").empty());
}

}  // namespace
}  // namespace gyhost_e2e
