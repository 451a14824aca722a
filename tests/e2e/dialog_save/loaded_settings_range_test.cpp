// A settings file holding a value out of its range loads with that value put
// back to its default and named; --record writes the default, so the record
// replays (it would stop the run, exit 2, holding the value).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "save_run.h"

namespace {

TEST(LoadedSettingsRange, AValueOutOfRangeIsPutBackNamedAndReplays) {
  const struct {
    const char* what;
    size_t at;  // the big-endian slot of the settings file
    int32_t value;
    const char* said;
    const char* recorded;
  } cases[] = {
      {"high-quality preview", 88, 30976, "high-quality preview (hqpr): 30976 is out of range; 0 is used instead",
       "hqpr integer 0"},
      {"high-quality preview", 88, -1, "high-quality preview (hqpr): -1 is out of range; 0 is used instead",
       "hqpr integer 0"},
      {"brick palette", 312, 5000, "brick palette (0024): 5000 is out of range; 63 is used instead",
       "0024 integer 63"},
  };
  const SaveRun saved = RunGyrelle("--set Foky=Fo45 --save settings=$DIR/s.q2q");
  ASSERT_EQ(saved.status, 0) << saved.err;
  const std::string bytes = Slurp(saved.dir + "/s.q2q");
  ASSERT_GT(bytes.size(), 316u);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
    std::string spoilt = bytes;
    for (int i = 0; i < 4; ++i) spoilt[c.at + size_t(i)] = char((uint32_t(c.value) >> (24 - 8 * i)) & 0xFF);
    const std::string file = saved.dir + "/spoilt.q2q";
    std::ofstream(file, std::ios::binary) << spoilt;
    const SaveRun loaded = RunGyrelle("--load '" + file + "' --record $DIR/R.txt");
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    const size_t at = loaded.err.find(c.said);
    EXPECT_NE(at, std::string::npos) << loaded.err;
    EXPECT_EQ(loaded.err.find(c.said, at + 1), std::string::npos) << "said twice: " << loaded.err;
    const std::string recorded = Slurp(loaded.dir + "/R.txt");
    EXPECT_NE(recorded.find(std::string("\n") + c.recorded + "\n"), std::string::npos) << recorded;
    const SaveRun replayed = RunGyrelle("--descriptor '" + loaded.dir + "/R.txt'");
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    EXPECT_EQ(Slurp(replayed.dir + "/out.png"), Slurp(loaded.dir + "/out.png"));
    for (const SaveRun* r : {&loaded, &replayed}) RemoveDir(r->dir);
  }
  RemoveDir(saved.dir);
}

}  // namespace
