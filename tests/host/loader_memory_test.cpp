// A plug-in the system had not the memory to map is told from one that is
// missing or broken by the dynamic loader's words.
#include "host/plugin_loader.h"

#include <gtest/gtest.h>

#include <string>

namespace gyhost {
namespace {

TEST(PluginLoader, OnlyTheLoadersWordsForMemoryAreMemory) {
  const struct {
    const char* text;
    bool memory;
  } cases[] = {
      {"/p/Gyrelle2.so: failed to map segment from shared object", true},  // under ulimit -v
      {"libSDL2-2.0.so.0: failed to map segment from shared object", true},  // a library it needs
      {"/p/Gyrelle2.so: cannot map zero-fill pages", true},
      {"/p/Gyrelle2.so: cannot open shared object file: Cannot allocate memory", true},
      {"/p/Gyrelle2.so: cannot open shared object file: No such file or directory", false},
      {"/p/Gyrelle2.so: invalid ELF header", false},
      {"/p/Gyrelle2.so: undefined symbol: PluginMain", false},
      // The library's own make: no memory mends it.
      {"/p/Gyrelle2.so: cannot allocate memory in static TLS block", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LoaderOutOfMemory(c.text), c.memory) << c.text;
}

TEST(PluginLoader, AMissingPlugInIsNotMemory) {
  PluginModule module;
  std::string error;
  bool outOfMemory = true;
  EXPECT_FALSE(LoadPlugin("/nonexistent/Gyrelle2.so", &module, &error, &outOfMemory));
  EXPECT_FALSE(outOfMemory) << error;
  EXPECT_EQ(module.library, nullptr);
}

}  // namespace
}  // namespace gyhost
