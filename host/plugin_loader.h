// Loading the plug-in library and finding its entry point and its platform
// configuration hook.
#pragma once

#include <cstdint>
#include <string>

#include "platform/plugin_api.h"

namespace gyhost {

using PlatformConfigureProc = int (*)(const char* key, int64_t value);

struct PluginModule {
  std::string path;
  void* library = nullptr;
  PluginMainProc entry = nullptr;
  PlatformConfigureProc configure = nullptr;  // null when the plug-in has none
};

// The plug-in stays loaded for the life of the process, as a host keeps it.
// `outOfMemory` (when given) tells a plug-in the system had not the memory
// to map (under an address-space limit) from one that is missing or broken.
bool LoadPlugin(const std::string& path, PluginModule* module, std::string* error, bool* outOfMemory = nullptr);
// Whether the dynamic loader's words say it had not the memory to map a
// library (the plug-in or one it needs).
bool LoaderOutOfMemory(const std::string& error);

// Gyrelle2.so in the directory of the running executable.
std::string DefaultPluginPath();

}  // namespace gyhost
