// README's list of options names every option --help explains, so that a
// reader of either finds each (--help itself aside, which README names as
// the place that explains them).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e_run.h"

namespace gyhost_e2e {
namespace {

TEST(OptionsList, ReadmesListNamesEveryOptionHelpExplains) {
  ScratchDir dir;
  const RunResult help = RunCommand(Quote(GYRELLE_EXE) + " --help", dir);
  ASSERT_EQ(help.status, 0) << help.err;
  const std::string readme = ReadFile(std::string(GYRELLE_SOURCE_DIR) + "/README.md");
  const size_t from = readme.find("Options: `");
  ASSERT_NE(from, std::string::npos) << "README has no list of options";
  const std::string list = readme.substr(from, readme.find("\n\n", from) - from);
  std::istringstream lines(help.out.substr(help.out.find("options:\n")));
  int named = 0;
  for (std::string line; std::getline(lines, line);) {
    // An option's own line: two blanks, then the option.
    if (line.rfind("  -", 0) != 0) continue;
    const std::string option = line.substr(2, line.find_first_of(" ,", 2) - 2);
    if (option == "--help") continue;
    ++named;
    EXPECT_NE(list.find("`" + option), std::string::npos) << option << " is not in README's list of options";
  }
  EXPECT_GT(named, 10) << help.out;
}

}  // namespace
}  // namespace gyhost_e2e
