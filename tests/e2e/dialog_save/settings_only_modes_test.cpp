// The output modes that only a settings file can hold (the single-piece
// variants 1035 to 1049): loaded, recorded and replayed, they render the
// same; a loaded mode the filter cannot draw is named with the reason; and
// a load is not combined with settings it would silently replace.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "save_run.h"

namespace {

// A settings file of the current version whose output mode is `mode`: one
// saved by the dialog with the VivoCube, its mode slot (big-endian, at byte
// 80) set to the variant, as a file saved with that mode holds it.
std::string SettingsFileWithMode(int32_t mode) {
  const SaveRun saved = RunGyrelle("--set Foky=Fr91 --save settings=$DIR/s.q2q");
  EXPECT_EQ(saved.status, 0) << saved.err;
  std::string bytes = Slurp(saved.dir + "/s.q2q");
  EXPECT_GT(bytes.size(), 84u);
  EXPECT_EQ(bytes.substr(80, 4), std::string("\0\0\x01\x21", 4)) << "the mode slot holds 289";
  for (int i = 0; i < 4; ++i) bytes[size_t(80 + i)] = char((mode >> (24 - 8 * i)) & 0xFF);
  const std::string path = saved.dir + "/variant.q2q";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(SettingsOnlyModes, ALoadedVariantRecordsAndReplaysToTheSameBytes) {
  for (int32_t mode : {1035, 1048}) {
    SCOPED_TRACE(mode);
    const std::string file = SettingsFileWithMode(mode);
    const SaveRun loaded = RunGyrelle("--load '" + file + "' --record $DIR/R.txt");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const std::string recorded = Slurp(loaded.dir + "/R.txt");
    EXPECT_NE(recorded.find("Foky integer " + std::to_string(mode)), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("<NO>"), std::string::npos) << recorded;
    const SaveRun replayed = RunGyrelle("--descriptor '" + loaded.dir + "/R.txt' --record $DIR/R.txt");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(Slurp(replayed.dir + "/R.txt"), recorded);
    EXPECT_EQ(Slurp(replayed.dir + "/out.png"), Slurp(loaded.dir + "/out.png"));
    for (const SaveRun* r : {&loaded, &replayed}) RemoveDir(r->dir);
  }
}

TEST(SettingsOnlyModes, ALoadedModeWithoutFacesIsNamedWithTheReason) {
  const std::string file = SettingsFileWithMode(1049);
  const SaveRun r = RunGyrelle("--load '" + file + "'");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("output mode 1049 (VivoIcosahedron), from the settings of --load " + file +
                       ", is not drawable: its shape has no faces"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("--save or --load failed"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("caution alert"), std::string::npos) << r.err;
  EXPECT_FALSE(Exists(r.dir + "/out.png"));
  RemoveDir(r.dir);
}

TEST(SettingsOnlyModes, ALoadIsNotCombinedWithSettingsItWouldReplace) {
  const std::string file = SettingsFileWithMode(1048);
  const SaveRun recorded = RunGyrelle("--set Foky=Fo45 --record $DIR/d.txt");
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  for (const std::string& other : {std::string("--set Foky=Fo45"), "--descriptor '" + recorded.dir + "/d.txt'"}) {
    SCOPED_TRACE(other);
    const SaveRun r = RunGyrelle(other + " --load '" + file + "'");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("replaces every setting"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(r.dir + "/out.png"));
    RemoveDir(r.dir);
  }
  RemoveDir(recorded.dir);
}

}  // namespace
