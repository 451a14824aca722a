// The standard streams a run was started without.
#pragma once

namespace gyhost {

// A standard stream the process was started with closed (`2>&-`, a service
// manager, a daemon) is opened on /dev/null, so that no file the run opens
// later takes its number and gets what is said there (the progress lines
// into a result's temporary). Called before anything opens a file. Returns
// the standard descriptor that could not be given a stand-in, or -1 when
// all three are open.
int OpenClosedStandardStreams();

}  // namespace gyhost
