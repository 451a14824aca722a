// How gyrelle speaks: nothing under -q when all goes well, every file a run
// writes named once otherwise, every line its own, and the words and
// numbers a user has seen taken as they were shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "measured_run.h"
#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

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

// A file the disk does not take is named as the user named it: the hidden
// temporary it was coded into, which is gone, never appears in the words,
// whatever the coder says of the file it was given.
TEST_F(Words, AFailedWriteNamesOutputNeverItsTemporary) {
  const std::string noise = dir_ / "noise.png", disk = dir_ / "disk";
  WritePng(noise, 1024, 512, 16, true);
  ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
  if (std::system(("mount -t tmpfs -o size=256k tmpfs " + Quote(disk) + " 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no small disk can be mounted here";
  // Unmounted however the test ends, before its folder goes.
  struct Unmount {
    std::string disk;
    ~Unmount() { std::system(("umount " + Quote(disk)).c_str()); }
  } unmount{disk};
  for (const char* name : {"o.exr", "o.tif", "o.png", "o.jpg"}) {
    SCOPED_TRACE(name);
    const std::string output = disk + "/" + name;
    const RunResult r = RunWithOpener("-q", {"--set", "Foky=Fo45", noise, output});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(Contains(r.err, "gyrelle: cannot write " + output + ": the disk holding " + disk + " is full"))
        << r.err;
    EXPECT_FALSE(Contains(r.err, ".gyrelle-")) << r.err;
    for (const auto& e : std::filesystem::directory_iterator(disk)) ADD_FAILURE() << e.path() << " is left";
  }
}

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

// A save the filter cannot make is refused by one line that says why, not
// by the steps of the dialog that never opened; a size the export puts into
// its range is named with what it became.
TEST_F(Words, ARefusalOrAChangedSizeIsOneLine) {
  // A settings file of the dialog's with its output mode (big-endian, at
  // byte 80) set to the single-piece solid without faces.
  ASSERT_EQ(Run({"--set", "Foky=Fr91", "--save", "settings=" + (dir_ / "s.q2q"), in_}).status, 0);
  std::string bytes = ReadFile(dir_ / "s.q2q");
  ASSERT_GT(bytes.size(), 84u);
  bytes.replace(80, 4, std::string("\0\0\x04\x19", 4));  // 1049
  WriteFile(dir_ / "faceless.q2q", bytes);
  WriteFile(dir_ / "faceless.txt", "gyrelle-descriptor 1\nFoky integer 1049\n");
  const struct {
    const char* what;
    std::vector<std::string> args;  // $ is the scratch folder
    int status;
    const char* line;  // the whole of stderr, but for the scratch folder
  } cases[] = {
      {"faces of 291", {"--set", "Foky=Fr93", "--save", "faces=$/f.psd"}, 1,
       "gyrelle: output mode Fr93 (291, VivoIcosahedron), from --set Foky=Fr93, is not drawable: its shape has no "
       "faces, so the filter refuses it and no --save can be made; nothing was written\n"},
      {"a model of 1049", {"--descriptor", "$/faceless.txt", "--save", "obj=$/m.obj"}, 1,
       "gyrelle: output mode 1049 (VivoIcosahedron), from the settings of --descriptor $/faceless.txt, is not "
       "drawable: its shape has no faces, so the filter refuses it and no --save can be made; nothing was written\n"},
      {"faces of a loaded 1049", {"--load", "$/faceless.q2q", "--save", "faces=$/f.psd"}, 1,
       "gyrelle: output mode 1049 (VivoIcosahedron), from the settings of --load $/faceless.q2q, is not drawable: "
       "its shape has no faces, so the filter refuses it; nothing was written\n"},
      {"faces of size 0", {"--set", "Foky=Fo07", "--save", "faces=$/f.psd,size=0"}, 0,
       "gyrelle: --save faces=$/f.psd: size=0 is below 2; the document's longer side is 2 pixels\n"},
      {"a map of size 1", {"--set", "Foky=Fo07", "--save", "polymap=$/m.png,size=1"}, 0,
       "gyrelle: --save polymap=$/m.png: size=1 is below 2; the map is 2 pixels high\n"},
      {"a document 0 wide", {"--save", "psd=$/d.psd,size=custom,width=0,height=3"}, 0,
       "gyrelle: --save psd=$/d.psd: width=0 is below 2; the document is 2 pixels wide\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args;
    for (std::string a : c.args) {
      for (size_t at; (at = a.find('$')) != std::string::npos;) a.replace(at, 1, dir_.path());
      args.push_back(a);
    }
    args.push_back(in_);
    const RunResult r = Run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    std::string line = c.line;
    for (size_t at; (at = line.find('$')) != std::string::npos;) line.replace(at, 1, dir_.path());
    EXPECT_EQ(r.err, line);
  }
  // A size above the range is named before the export says what it came to.
  const RunResult r = Run({"--set", "Foky=Fo07", "--save", "faces=" + (dir_ / "big.psd") + ",size=40000", in_});
  EXPECT_TRUE(Contains(r.err, "size=40000 is above 30000; the document's longer side is 30000 pixels")) << r.err;
  EXPECT_FALSE(Exists(dir_ / "big.psd"));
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
