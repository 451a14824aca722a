// How gyrelle speaks: nothing under -q when all goes well, every file a run
// writes named once otherwise, every line its own, and the words and
// numbers a user has seen taken as they were shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A stand-in for the desktop's opener that notes what it was handed.
class Words : public PluginOnPlasma {
 protected:
  void SetUp() override {
    PluginOnPlasma::SetUp();
    std::filesystem::create_directory(dir_ / "bin");
    WriteFile(dir_ / "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> " + Quote(dir_ / "opened.txt") + "\n");
    std::filesystem::permissions(dir_ / "bin/xdg-open", std::filesystem::perms::owner_all);
  }
  RunResult RunWithOpener(const std::string& flags, const std::vector<std::string>& args) {
    std::string command = "WAYLAND_DISPLAY=gyrelle-test PATH=" + Quote(dir_ / "bin") + ":\"$PATH\" XDG_CONFIG_HOME=" +
                          Quote(dir_ / "config") + " " + Quote(GYRELLE_EXE) + " " + flags + " --plugin " +
                          Quote(GYRELLE_PLUGIN);
    for (const std::string& a : args) command += " " + Quote(a);
    return RunCommand(command, dir_);
  }
};

TEST_F(Words, QuietMeansNothingOnSuccess) {
  const std::vector<std::vector<std::string>> runs = {
      {"--set", "Foky=Fo45", in_, dir_ / "a.png"},
      {"--save", "modes-gallery=" + (dir_ / "all.html"), in_, dir_ / "b.png"},
      {"--set", "Foky=Fo07", "--save", "obj=" + (dir_ / "m.obj") + ",size=32", "--record", dir_ / "r.txt", in_,
       dir_ / "c.jpg"},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args[1]);
    const RunResult r = RunWithOpener("-q", args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(Exists(dir_ / "all.html"));
  EXPECT_FALSE(Exists(dir_ / "opened.txt")) << "a command-line save started a browser";
}

// Without -q each file is named once, by the line that says it was written,
// and every line is gyrelle's.
TEST_F(Words, EveryWrittenFileIsNamedOnce) {
  const std::string out = dir_ / "out";
  std::filesystem::create_directory(out);
  const RunResult r = RunWithOpener(
      "", {"--set", "Foky=Fo07", "--record", out + "/r.txt", "--save", "settings=" + out + "/s.q2q", "--save",
           "obj=" + out + "/m.obj,size=32", "--save", "ldraw=" + out + "/b.ldr,layers=4", "--save",
           "brickstats=" + out + "/b.html,layers=4", "--save", "cubemap=" + out + "/c.png,face=16", "--save",
           "psd=" + out + "/d.psd", "--save", "modes-gallery=" + out + "/all.html", in_, out + "/o.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::map<std::string, int> named;
  for (const std::string& line : Lines(r.err)) {
    EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line;
    if (line.rfind("gyrelle: wrote ", 0) == 0) ++named[line.substr(15)];
  }
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(out)) {
    if (!e.is_regular_file()) continue;
    ++files;
    EXPECT_EQ(named[e.path().string()], 1) << e.path() << "\n" << r.err;
  }
  EXPECT_GT(files, 20);
  EXPECT_EQ(int(named.size()), files) << "a line names a file that is not there\n" << r.err;
  EXPECT_FALSE(Exists(dir_ / "opened.txt")) << "a command-line save started a browser";
}

TEST_F(Words, NumbersAndEverydayNamesLeadWhereListShows) {
  // The number --list shows beside a code sets that mode.
  ASSERT_EQ(Run({"--set", "Foky=Fo45", in_, dir_ / "code.png"}).status, 0);
  RunResult r = Run({"--set", "Foky=46", "--record", dir_ / "r.txt", in_, dir_ / "number.png"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(dir_ / "code.png"), ReadFile(dir_ / "number.png"));
  EXPECT_TRUE(Contains(ReadFile(dir_ / "r.txt"), "Foky enum Foty Fo45")) << "the code is what is recorded";
  r = Run({"--set", "Fiky=2", "--set", "GLUE=1", in_, dir_ / "n.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  // A mode only a settings file holds has its number alone.
  r = Run({"--set", "Foky=1047", "--record", dir_ / "r.txt", in_, dir_ / "n.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Contains(ReadFile(dir_ / "r.txt"), "Foky")) << ReadFile(dir_ / "r.txt");
  r = Run({"--set", "Foky=99999", in_, dir_ / "n.png"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(Contains(r.err, "its number 46")) << r.err;

  // What people call the little planet and the cube faces.
  for (const char* planet : {"planet", "little planet", "Little_Planet"}) {
    r = Run({"--list", planet});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "--set Foky=stereographic --set 0034=-90 --set 0037=110")) << r.out;
    EXPECT_TRUE(Contains(r.out, "Fo70, output mode 16: stereographic")) << r.out;
    EXPECT_FALSE(Contains(r.out, "wane")) << r.out;
  }
  for (const char* cube : {"cubemap", "cube map", "skybox"}) {
    r = Run({"--list", cube});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Contains(r.out, "--save cubemap=PATH")) << r.out;
  }
}

TEST_F(Words, AnUnknownPlaceholderIsRefusedWhateverTheInputs) {
  const std::string other = dir_ / "other.png";
  std::filesystem::copy_file(in_, other);
  for (const std::vector<std::string>& inputs : {std::vector<std::string>{in_}, {in_, other}}) {
    SCOPED_TRACE(inputs.size());
    std::vector<std::string> args = {"-o", dir_ / "bo/{name}.{ext}"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(Contains(r.err, "unknown placeholder {ext}")) << r.err;
    EXPECT_FALSE(Exists(dir_ / "bo"));
  }
  EXPECT_EQ(Run({"-o", dir_ / "bo/{name}_m.jpg", in_}).status, 0);
  EXPECT_TRUE(Exists(dir_ / "bo/plasma_m.jpg"));
}

}  // namespace
}  // namespace gyhost_e2e
