// Checks of a run that loads a settings file (--load), made before the
// plug-in runs: what the load would silently undo, and a loaded output mode
// that the filter cannot draw.
#pragma once

#include <string>

#include "host/cli/options.h"
#include "host/descriptor.h"

namespace gyhost {

// Why --load cannot be combined with the other settings of the command line
// (the loaded file replaces every setting, so they would be lost without a
// word); empty when it can.
std::string LoadWithSettingsConflict(const HostOptions& o);

// The output mode a settings file holds, read as the dialog's load reads it
// for the current versions (45 and later); false for a file that is not one
// or is older (its modes were numbered otherwise).
bool OutputModeOfSettingsFile(const std::string& path, int32_t* mode);

// When a --load without a dialog to change it loads an output mode the filter
// refuses (its shape has no faces), the words that name the mode, the file
// and why; empty otherwise.
std::string UndrawableLoadedMode();

// The same for saves asked of a mode the command line sets (--set Foky=...
// or --descriptor): the plug-in would refuse the mode before any save could
// be made, so the run is refused at once with one line; empty otherwise.
std::string UndrawableModeOfSaves(const HostOptions& o, const Descriptor& replay);

}  // namespace gyhost
