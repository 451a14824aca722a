// The standard streams a run was started without.
#pragma once

namespace gyhost {

// A standard stream the process was started with closed (`2>&-`, a service
// manager, a daemon) is opened on /dev/null, so that no file the run opens
// later takes its number and gets what is said there (the progress lines
// into a result's temporary). The stand-in is opened for reading only, so
// that the run still knows it was started without the stream: a write to
// it fails as one to the closed descriptor did (EBADF), which drops a
// progress line or a note as before and fails a product meant for it (the
// list, the help, --record /dev/stdout) as a reader gone does. Called
// before anything opens a file. Returns the standard descriptor that could
// not be given a stand-in, or -1 when all three are open.
int OpenClosedStandardStreams();

}  // namespace gyhost
