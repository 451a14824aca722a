// The long loops beyond the render hear a stop too: the levels of a large
// picture, a layered document written layer after layer, a model's large
// texture and a brick sphere's build. A SIGINT or SIGTERM in each ends the
// run within a second, with its own exit status, the "cancelled" line,
// nothing under the export's names and no temporary left.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "save_run.h"
#include "stop_run.h"

namespace {

// The largest file in `dir` besides the run's stderr: a temporary growing.
off_t LargestFile(const std::string& dir) {
  off_t largest = 0;
  DIR* d = opendir(dir.c_str());
  if (!d) return 0;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    struct stat st;
    if (name == "err.txt" || ::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    largest = std::max(largest, st.st_size);
  }
  closedir(d);
  return largest;
}

StopPoint OnStderr(const std::string& marker) {
  return [marker](const std::string& err, const std::string&) { return err.find(marker) != std::string::npos; };
}

TEST(StopAtOnce, ASignalInALongLoopOfAnyPhaseEndsTheRunWithinASecond) {
  if (!HaveTool("convert")) GTEST_SKIP() << "needs ImageMagick to make the large panorama";
  const std::string large = Panorama(8192);
  ASSERT_FALSE(large.empty());
  const std::string builtIn = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
  struct Case {
    const char* what;
    std::vector<std::string> args;  // before the input
    std::string input;
    StopPoint point;
    int signal;
    std::vector<std::string> names;  // the export's files: none may appear
  };
  // One signal each: both reach the same stop, and the runs are long.
  const Case cases[] = {
      // The picture is read (80 % of the phase); its levels are built next,
      // on one thread, for well over a second.
      {"the levels of an 8192 x 4096 picture", {"--threads", "1"}, large,
       OnStderr("gyrelle: levels: 0...10...20...30...40...50...60...70...80"), SIGINT, {}},
      // Two of the twenty 1024-pixel layers are in the temporary document.
      {"a layered document of twenty faces",
       {"--set", "Foky=Fo10", "--save", "faces=$DIR/f.psd,size=1024"}, builtIn,
       [](const std::string&, const std::string& dir) { return LargestFile(dir) > (off_t(8) << 20); }, SIGTERM,
       {"f.psd"}},
      // The texture is rendered; its coding is under way.
      {"a model's 4096-pixel texture", {"--set", "Foky=Fo07", "--save", "obj=$DIR/m.obj,size=4096"}, builtIn,
       OnStderr("gyrelle: exporting: 0...10...20...30...40...50...60...70...80...90"), SIGINT,
       {"m.obj", "m.jpg", "m.mtl", "m.stl"}},
      // The picture is read; its few levels take a moment, and the sphere
      // of 150 layers, built next, well over it.
      {"a 150-layer brick sphere", {"--save", "ldraw=$DIR/b.ldr,layers=150,dither=1"}, builtIn,
       OnStderr("gyrelle: levels: 0...10...20...30...40...50...60...70...80"), SIGTERM, {"b.ldr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.signal == SIGINT ? ", SIGINT" : ", SIGTERM"));
    const std::string dir = NewDir();
    std::vector<std::string> args;
    for (std::string a : c.args) {
      if (const size_t at = a.find("$DIR"); at != std::string::npos) a.replace(at, 4, dir);
      args.push_back(a);
    }
    args.push_back(c.input);
    args.push_back(dir + "/out.png");
    const Stopped r = RunAndStop(dir, args, c.point, 0.0, c.signal);
    ASSERT_TRUE(r.reached) << "the run ended before the point: " << r.err;
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_LT(r.seconds, kStopSeconds * kSlowdown * LoadFactor()) << r.err;
    EXPECT_NE(r.err.find("cancelled; " + dir + "/out.png was not written"), std::string::npos) << r.err;
    EXPECT_EQ(Listing(dir), "") << "a file or temporary was left";
    for (const std::string& name : c.names) EXPECT_FALSE(Exists(dir + "/" + name)) << name;
    RemoveDir(dir);
  }
}

}  // namespace
