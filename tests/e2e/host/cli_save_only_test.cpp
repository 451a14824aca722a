// A run for its saves alone (no OUTPUT) renders no result, and every file
// it saves holds the bytes a run that also writes OUTPUT saves: the render
// it leaves out is only the result's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace gyhost_e2e {
namespace {

struct SavedRun {
  RunResult result;
  std::map<std::string, std::string> files;  // every file the run wrote, by its path in the folder
};

// gyrelle aloud (its phases on stderr) in a folder and configuration of its
// own, on the same small plasma picture each time.
SavedRun RunIn(const ScratchDir& dir, const std::vector<std::string>& args, bool withOutput) {
  Convert("-seed 7 -size 400x200 plasma: -depth 8 " + Quote(dir / "plasma.png"), dir);
  std::string command = "cd " + Quote(dir.path()) + " && XDG_CONFIG_HOME=config HOME=" + Quote(dir.path()) + " " +
                        Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN);
  for (const std::string& a : args) command += " " + Quote(a);
  command += " plasma.png";
  if (withOutput) command += " out.png";
  SavedRun run;
  run.result = RunCommand(command, dir);
  const RunResult listing = RunCommand("cd " + Quote(dir.path()) + " && find . -type f | sort", dir);
  std::string::size_type at = 0;
  while (at < listing.out.size()) {
    const std::string::size_type end = listing.out.find('\n', at);
    const std::string name = listing.out.substr(at, end - at);
    at = end == std::string::npos ? listing.out.size() : end + 1;
    // The picture, the result and the commands' own captures are not saves.
    if (name == "./plasma.png" || name == "./out.png" || name.rfind("./.", 0) == 0 || name.empty()) continue;
    // A model file names the moment it was written on a line of its own.
    std::string bytes = ReadFile(dir / name.substr(2));
    for (std::string::size_type line = bytes.find("\n# on "); line != std::string::npos;
         line = bytes.find("\n# on ", line + 1))
      bytes.erase(line + 1, bytes.find('\n', line + 1) - line);
    run.files[name] = bytes;
  }
  return run;
}

TEST(SaveOnly, ARunForItsSavesAloneRendersNothingAndSavesTheSameBytes) {
  const struct {
    const char* kind;
    std::vector<std::string> args;
  } cases[] = {
      {"settings", {"--save", "settings=s.q2q", "--record", "r.txt"}},
      {"psd", {"--set", "Foky=Fo45", "--save", "psd=r.psd,size=custom,width=300,height=150"}},
      {"jpeg", {"--set", "Foky=Fo45", "--save", "jpeg=r.jpg"}},
      {"faces", {"--set", "Foky=Fo07", "--save", "faces=f.psd,size=200"}},
      {"cubemap", {"--save", "cubemap=c.png,face=64"}},
      {"polymap", {"--set", "Foky=Fo07", "--save", "polymap=m.tif,size=128"}},
      {"obj", {"--set", "Foky=Fo07", "--save", "obj=m.obj,size=64"}},
      {"modes-gallery", {"--set", "Foky=Fo45", "--save", "modes-gallery=g.html"}},
      {"two saves", {"--set", "Foky=Fo07", "--save", "settings=s.q2q", "--save", "faces=f.psd,size=128"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ScratchDir alone, withOutput;
    const SavedRun a = RunIn(alone, c.args, false);
    const SavedRun b = RunIn(withOutput, c.args, true);
    ASSERT_EQ(a.result.status, 0) << a.result.err;
    ASSERT_EQ(b.result.status, 0) << b.result.err;
    EXPECT_NE(b.result.err.find("gyrelle: rendering"), std::string::npos) << b.result.err;
    EXPECT_EQ(a.result.err.find("rendering"), std::string::npos) << "no result was asked for:\n" << a.result.err;
    EXPECT_FALSE(Exists(alone / "out.png"));
    ASSERT_FALSE(a.files.empty());
    // The saves, and what the run leaves for the next one (the settings it
    // starts from), are those of the run that also wrote OUTPUT.
    std::vector<std::string> namesA, namesB;
    for (const auto& [name, bytes] : a.files) namesA.push_back(name);
    for (const auto& [name, bytes] : b.files) namesB.push_back(name);
    ASSERT_EQ(namesA, namesB);
    for (const auto& [name, bytes] : a.files) EXPECT_TRUE(bytes == b.files.at(name)) << name << " differs";
  }
}

}  // namespace
}  // namespace gyhost_e2e
