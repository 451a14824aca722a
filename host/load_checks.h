// Checks of a run's settings and saves, made before the plug-in runs: what
// a --load would silently undo, an output mode that the filter cannot draw,
// and a --save that cannot apply to the mode it would be made under.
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

// The first --save that cannot apply to the output mode it would be made
// under (the faces, the model or the map of a polyhedron, of a mode that
// draws none to export), known from the command line's settings, from a
// --load before it, or for a run given no settings from `cachedSettings`
// (the file of those last accepted with --dialog) or the filter's defaults
// when it is missing: the words that name the save, the mode and why; empty
// when every save may be made. Checked before any work, so that no save is
// made (and no old file replaced) by a run that fails at a later one.
std::string InapplicableSave(const HostOptions& o, const Descriptor& replay, const std::string& cachedSettings);

// The same for a --save of the page of the memory dots before any dot was
// kept beside `cachedSettings`, which the filter would refuse only once the
// saves before it were made.
std::string DotsPageWithoutDots(const std::string& cachedSettings);

}  // namespace gyhost
