/*
 * Runs gyrelle through the shell with DISPLAY and the XDG folders unset, HOME the scratch folder
 * and stderr in err.txt, then reads back its status, stderr and --record file. ScriptDirTest makes
 * a fresh mkdtemp folder for each test and removes it after.
 */
#include "tests/e2e/dialog/script_run.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

ScriptRun RunDialogScript(const std::string& dir, const std::string& script, const std::string& sets,
                          const std::string& output) {
  std::ofstream(dir + "/steps.txt") << script;
  // --default-signal gives the child default handling of HUP, INT and TERM even if this process
  // ignores them.
  const std::string cmd = "cd '" + dir + "' && env --default-signal=HUP,INT,TERM -u DISPLAY -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='" + dir +
                          "' '" + GYRELLE_EXE + "' -q " + sets + " --dialog-script '" + dir + "/steps.txt' --record '" +
                          dir + "/rec.txt' '" + GYRELLE_SOURCE_DIR + "/resources/default_panorama.png' '" + dir + "/" +
                          output + "' 2>'" + dir + "/err.txt'";
  ScriptRun run;
  const int raw = std::system(cmd.c_str());
  // A run ended by a signal rather than an exit reads as -1.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::stringstream err;
  err << std::ifstream(dir + "/err.txt").rdbuf();
  run.err = err.str();
  std::ifstream in(dir + "/rec.txt");
  std::string key, type;
  // Each line is a key, a type that is dropped, then the rest of the line as the value; a repeated
  // key keeps its last value.
  while (in >> key >> type) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    run.recorded[key] = rest;
  }
  return run;
}

void ScriptDirTest::SetUp() {
  char dir[] = "/tmp/gyrelle-dialog-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  dir_ = dir;
}

void ScriptDirTest::TearDown() {
  if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
}

bool ScriptDirTest::Wrote() const {
  struct stat st;
  return ::stat((dir_ + "/result.png").c_str(), &st) == 0 && st.st_size > 0;
}
